#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// The folder of automatic backups ($XDG_DATA_HOME/orvane/backups/): which
// backups belong to which logbook, whether a new one is due, what it is
// called, and which old ones go. Each logbook has a small index in
// index/<hash of its path>.json listing its backups with the fingerprint the
// logbook had when each was made.
class BackupShelf
{
public:
    // Backups kept per logbook; older ones are removed.
    static constexpr int Kept = 7;

    struct Backup
    {
        QString file; // full path
        QDateTime made;
        QString fingerprint;
    };

    explicit BackupShelf(QString folder = defaultFolder());
    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

    // Size and modification times of the logbook and its write-ahead log:
    // any committed change alters one of them.
    static QString fingerprint(const QString& logbook);

    // A backup is due when the logbook has none yet, or when the newest was
    // made before today and the logbook has changed since.
    bool isDue(const QString& logbook, const QDateTime& now) const;

    // A free name for a new backup: "<logbook name> yyyy-MM-dd HHmm.mdb".
    QString newBackupPath(const QString& logbook, const QDateTime& now) const;

    // Adds a finished backup to the logbook's index and removes all but the
    // newest Kept. Throws RuntimeError when the index cannot be written.
    void record(const QString& logbook, const Backup& backup) const;

    // The logbook's backups that still exist, oldest first.
    QList<Backup> backups(const QString& logbook) const;

    // The unfinished copies of the logbook's backups ("<name> ....mdb.partial")
    // in this folder, whether or not a backup is making them now.
    QStringList partialCopies(const QString& logbook) const;

    // Whether path lies in this folder (a backup opened as a logbook).
    bool holds(const QString& path) const;

private:
    QString indexPath(const QString& logbook) const;
    void writeIndex(const QString& logbook, const QList<Backup>& backups) const;

    QString m_folder;
};

} // namespace orvane
