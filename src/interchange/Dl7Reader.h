#pragma once

#include "DiveReader.h"

#include <QStringList>

class QIODevice;

namespace orvane {

// Dives of a DAN DL7 file (.zxu): pipe-separated segments, a dive being a
// header (ZDH), an optional profile (ZDP{ ... ZDP}) and a trailer (ZDT).
// Read a line at a time; each dive is yielded when its trailer is read.
class Dl7Reader : public DiveReader
{
public:
    explicit Dl7Reader(QIODevice* device);

    static bool recognises(const QByteArray& head);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("DAN DL7"); }
    QStringList notices() const override { return m_notices; }

private:
    QString readLine();
    void finish(ImportedDive* dive);

    QIODevice* m_device;
    qint64 m_size;
    qint64 m_line = 0;
    int m_ordinal = 0;
    // Units of the file's numbers, from its ZRH segment.
    double m_depthFactor = 1.0; // to metres
    bool m_fahrenheit = false;
    bool m_minutes = true; // profile times
    QStringList m_notices;
};

} // namespace orvane
