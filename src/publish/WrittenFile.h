#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace orvane {

// What a publish knows of a file it wrote: its size and time of last change,
// which tell without reading it that it is still as written, and a digest of
// its bytes, which tells it apart from a hand-edited copy once its time has
// changed (a copied folder, a touch) but its size has not.
class WrittenFile
{
public:
    WrittenFile() = default;

    // The file just written with these bytes. Unknown (never as written)
    // when it cannot be looked at.
    static WrittenFile of(const QString& fileName, const QByteArray& bytes);

    // Whether the file is there with the bytes it was written with. A file
    // whose time changed but whose bytes did not is taken as it is, and its
    // new time noted, so the next look needs no read.
    bool stillAsWritten(const QString& fileName);

    bool isKnown() const { return m_size >= 0; }

    QJsonObject toJson() const;
    static WrittenFile fromJson(const QJsonObject& object);

private:
    qint64 m_size = -1;
    qint64 m_modified = 0; // nanoseconds since the epoch
    QByteArray m_digest; // SHA-1 of the bytes, hex
};

} // namespace orvane
