/*
 * Strings together size, time and change counter of a logbook and the state of its write-ahead
 * log, so that two states compare as plain bytes.
 */
#include "LogbookFingerprint.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace orvane::LogbookFingerprint {

namespace {

// The file change counter of the SQLite header: four bytes at offset 24.
constexpr qint64 ChangeCounterOffset = 24;
constexpr qint64 ChangeCounterSize = 4;

QByteArray stateOf(const QFileInfo& info)
{
    if (!info.exists())
        return QByteArrayLiteral("-");
    return QByteArray::number(info.size()) + ':'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QByteArray of(const QString& logbookPath)
{
    // Gives, say, 40960:1700000000000:0000002a/- for a counter of 42 and no log; a file that
    // cannot be opened leaves the counter out.
    QByteArray print = stateOf(QFileInfo(logbookPath));
    QFile file(logbookPath);
    if (file.open(QIODevice::ReadOnly) && file.seek(ChangeCounterOffset))
        print += ':' + file.read(ChangeCounterSize).toHex();
    print += '/' + stateOf(QFileInfo(logbookPath + QStringLiteral("-wal")));
    return print;
}

} // namespace orvane::LogbookFingerprint
