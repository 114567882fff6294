/*
 * Keeps a JSON list of backups for each logbook and answers from it whether another is due.
 * AutomaticBackups asks isDue() first, then newBackupPath() and fingerprint() before copying, and
 * calls record() once the copy is in place. record() reads the list through backups(), adds the
 * new entry at the end, trims the front and rewrites the file. The object holds only the folder's
 * path, so the list is read anew from disk.
 */
#include "BackupShelf.h"

#include "LogbookIdentity.h"
#include "RuntimeError.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace orvane {

namespace {

constexpr int ErrFileAccess = 75;

// Gives "size@milliseconds": 4096 bytes last changed 1000 ms after the epoch read "4096@1000", and
// a missing file reads "-".
QString fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1@%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

BackupShelf::BackupShelf(QString folder)
    : m_folder(std::move(folder))
{
}

QString BackupShelf::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orvane/backups");
}

QString BackupShelf::fingerprint(const QString& logbook)
{
    // An empty write-ahead log holds nothing: whether it is there or not
    // depends only on whether the logbook is open.
    const QString wal = logbook + QStringLiteral("-wal");
    return fileStamp(logbook) + QLatin1Char(' ')
        + (QFileInfo(wal).size() > 0 ? fileStamp(wal) : QStringLiteral("-"));
}

QString BackupShelf::indexPath(const QString& logbook) const
{
    return m_folder + QStringLiteral("/index/") + LogbookIdentity::key(logbook)
        + QStringLiteral(".json");
}

// An index that is missing or cannot be parsed gives an empty list, which isDue() takes as no
// backup yet. The order is that of the file, where record() adds at the end.
QList<BackupShelf::Backup> BackupShelf::backups(const QString& logbook) const
{
    QFile index(indexPath(logbook));
    QList<Backup> found;
    if (!index.open(QIODevice::ReadOnly))
        return found;
    const QJsonArray entries = QJsonDocument::fromJson(index.readAll())
                                   .object()
                                   .value(QStringLiteral("backups"))
                                   .toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        Backup backup;
        backup.file = m_folder + QLatin1Char('/') + entry.value(QStringLiteral("file")).toString();
        backup.made
            = QDateTime::fromString(entry.value(QStringLiteral("made")).toString(), Qt::ISODate);
        backup.fingerprint = entry.value(QStringLiteral("fingerprint")).toString();
        // A backup the diver removed by hand is simply gone.
        if (QFileInfo::exists(backup.file))
            found << backup;
    }
    return found;
}

bool BackupShelf::isDue(const QString& logbook, const QDateTime& now) const
{
    const QList<Backup> made = backups(logbook);
    if (made.isEmpty())
        return true;
    const Backup& newest = made.last();
    // Days are compared, not hours: a backup from 23:50 allows another at 00:10. An unchanged
    // logbook is skipped however old its backup is.
    return newest.made.date() < now.date() && newest.fingerprint != fingerprint(logbook);
}

QString BackupShelf::newBackupPath(const QString& logbook, const QDateTime& now) const
{
    const QString stem = m_folder + QLatin1Char('/') + QFileInfo(logbook).completeBaseName()
        + now.toString(QStringLiteral(" yyyy-MM-dd HHmm"));
    QString path = stem + QStringLiteral(".mdb");
    // The name goes only to the minute, and logbooks of the same name in different folders share
    // this folder, so a taken name moves on to " (2)", then " (3)". A partial counts as taken too,
    // since its final name is still to come.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".partial"));
         ++n)
        path = stem + QStringLiteral(" (%1).mdb").arg(n);
    return path;
}

void BackupShelf::record(const QString& logbook, const Backup& backup) const
{
    QList<Backup> all = backups(logbook);
    all << backup;
    // With seven listed, an eighth pushes out the first. Files go before the index is rewritten;
    // should that fail, the old index still names a removed file, and backups() passes over it.
    while (all.size() > Kept) {
        const Backup oldest = all.takeFirst();
        if (!QFile::remove(oldest.file) && QFileInfo::exists(oldest.file))
            qWarning("Could not remove the old backup %s", qPrintable(oldest.file));
    }
    writeIndex(logbook, all);
}

void BackupShelf::writeIndex(const QString& logbook, const QList<Backup>& backups) const
{
    QJsonArray entries;
    for (const Backup& backup : backups) {
        // Only the bare file name is stored; backups() puts the present folder in front of it.
        entries.append(QJsonObject{
            {QStringLiteral("file"), QFileInfo(backup.file).fileName()},
            {QStringLiteral("made"), backup.made.toString(Qt::ISODate)},
            {QStringLiteral("fingerprint"), backup.fingerprint},
        });
    }
    const QJsonObject root{{QStringLiteral("logbook"), LogbookIdentity::canonicalPath(logbook)},
                           {QStringLiteral("backups"), entries}};
    const QString path = indexPath(logbook);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the index only on commit, so a failed write leaves the previous list.
    QSaveFile index(path);
    if (!index.open(QIODevice::WriteOnly) || !writeAndCommit(index, QJsonDocument(root).toJson()))
        throw RuntimeError(ErrFileAccess,
                           QStringLiteral("The list of backups '%1' could not be written: %2")
                               .arg(QDir::toNativeSeparators(path), index.errorString()));
}

QStringList BackupShelf::partialCopies(const QString& logbook) const
{
    // Named as newBackupPath() names backups, with ".partial" added.
    const QString stem = QFileInfo(logbook).completeBaseName();
    // The name is escaped because it may hold characters such as "." or "(", and the anchors keep
    // "Dives" from claiming the partials of "Dives old".
    const QRegularExpression name(
        QStringLiteral("^%1 \\d{4}-\\d{2}-\\d{2} \\d{4}( \\(\\d+\\))?\\.mdb\\.partial$")
            .arg(QRegularExpression::escape(stem)));
    QStringList found;
    const QDir folder(m_folder);
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.match(entry).hasMatch())
            found << folder.filePath(entry);
    }
    return found;
}

bool BackupShelf::holds(const QString& path) const
{
    const QString folder = LogbookIdentity::canonicalPath(m_folder);
    // The added slash keeps a sibling such as "backups-old" from counting as inside "backups".
    return LogbookIdentity::canonicalPath(path).startsWith(folder + QLatin1Char('/'));
}

} // namespace orvane
