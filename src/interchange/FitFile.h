#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <functional>
#include <optional>

namespace orvane {

// One data message of a FIT file: its global message number and the
// fields it carries, read on demand. A field the message lacks, or whose
// value is the format's "invalid" marker, reads as empty.
class FitMessage
{
public:
    quint16 global = 0;

    std::optional<quint64> unsignedValue(int field) const;
    std::optional<qint64> signedValue(int field) const;
    // Any numeric field, divided by the profile's scale.
    std::optional<double> number(int field, double scale = 1.0) const;
    QString text(int field) const;
    // The message's time (seconds since 1989-12-31 00:00 UTC), from its
    // own timestamp field or a compressed record header.
    std::optional<quint32> timestamp;

    // Set by the decoder.
    struct Field
    {
        quint8 number;
        quint8 size;
        quint8 baseType;
        int offset;
    };
    const char* data = nullptr;
    bool bigEndian = false;
    const Field* fields = nullptr; // the layout's, not copied per message
    int fieldCount = 0;

private:
    const Field* find(int field) const;
    std::optional<double> numeric(const Field& field) const;
};

// Reads the FIT format (the binary activity files of Garmin and Suunto
// watches): the file header, definition and data messages, compressed
// timestamps; developer fields are skipped by their declared sizes.
// Every size the file states is checked against the bytes it has.
namespace FitFile {

// A dive's file is some hundred kilobytes; this leaves room for days of
// one-second records while refusing what no watch writes.
constexpr qint64 MaxBytes = 64 * 1024 * 1024;
constexpr quint32 SecondsBefore1970 = 631065600; // the FIT epoch, 1989-12-31

bool recognises(const QByteArray& head);

// The checksum FIT files end with, continued from crc.
quint16 crc(const char* data, qsizetype size, quint16 crc = 0);

// Calls onMessage with each data message in file order. Throws
// RuntimeError (InterchangeErrors::damaged) when the file breaks the
// format; onMessage may then already have seen the messages before.
// Returns how many data messages carried developer fields.
int decode(const QByteArray& bytes, const std::function<void(const FitMessage&)>& onMessage);

} // namespace FitFile
} // namespace orvane
