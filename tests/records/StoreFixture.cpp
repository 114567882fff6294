/*
 * Makes, inspects and alters logbook files on disk. Building a logbook and reading a single value
 * go through TestLogbook, while the other database work opens its own connection with openRaw and
 * closes it before returning, so no lock stays behind for the store under test. The exception is
 * leaveCrashedLog, which switches the mode first and then writes in a child process that dies with
 * its connection open. A failed open, or a statement failing in exec, ends the whole test program
 * through qFatal.
 */
#include "StoreFixture.h"

#include "ChildProcess.h"
#include "TestLogbook.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

#include <csignal>

namespace StoreFixture {

namespace {
// The caller owns the returned handle and must close it.
sqlite3* openRaw(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

void exec(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s", message);
}
} // namespace

QString createLogbook(const QString& folder, int rows, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    TestLogbook::create(path, TestLogbook::numberedDives(rows));
    return path;
}

// A missing row gives an invalid value and no type at all, which differs from a stored Null, whose
// type is "null".
RawValue rawValue(const QString& path, qint64 rowId, const QString& column)
{
    QString quoted = column;
    // A quote inside a quoted SQL name is doubled, so a"b is sent as "a""b" and stays one name.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const TestLogbook::Rows found = TestLogbook::query(
        path,
        QStringLiteral(
            "SELECT \"%1\", typeof(\"%1\") FROM \"Orvane Fields Table\" WHERE rowid = %2")
            .arg(quoted)
            .arg(rowId),
        TestLogbook::Numbers::AsDouble);
    if (found.values.isEmpty())
        return {};
    return {found.values.first().at(0), found.values.first().at(1).toString()};
}

QList<int> diveNumbers(const QString& path)
{
    sqlite3* db = openRaw(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"Dive Number\" FROM \"Orvane Fields Table\" ORDER BY rowid", -1,
                       &select, nullptr);
    QList<int> numbers;
    while (sqlite3_step(select) == SQLITE_ROW)
        numbers << sqlite3_column_int(select, 0);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return numbers;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString journalMode(const QString& path)
{
    sqlite3* db = openRaw(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &pragma, nullptr);
    QString mode;
    if (sqlite3_step(pragma) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pragma, 0)));
    sqlite3_finalize(pragma);
    sqlite3_close(db);
    return mode.toLower();
}

void setJournalMode(const QString& path, const QByteArray& mode)
{
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE);
    exec(db, "PRAGMA journal_mode = " + mode);
    sqlite3_close(db);
}

void leaveCrashedLog(const QString& path, const QByteArray& site)
{
    // This connection is closed again before the child starts, so the child finds the mode already
    // set.
    setJournalMode(path, "wal");
    ChildProcess::run([&] {
        sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE);
        // Stops SQLite from copying the log into the main file by itself after a commit.
        exec(db, "PRAGMA wal_autocheckpoint = 0");
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE \"Orvane Fields Table\" SET \"Site Name\" = ?1", -1, &update,
                           nullptr);
        sqlite3_bind_text(update, 1, site.constData(), int(site.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        // The kill skips sqlite3_close, which as the last connection would otherwise move the log
        // into the main file and delete it. The return below only satisfies the lambda's result
        // type.
        std::raise(SIGKILL);
        return 0;
    });
}

QStringList sideFiles(const QString& path)
{
    QStringList found;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            found << QLatin1String(suffix);
    }
    return found;
}

} // namespace StoreFixture
