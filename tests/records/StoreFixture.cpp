#include "StoreFixture.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

#include <csignal>

namespace StoreFixture {

namespace {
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
    QFile schema(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the logbook schema");
    const QString path = QDir(folder).filePath(name);
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(db, "BEGIN");
    exec(db, schema.readAll());
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Site Name\") "
                       "VALUES (?1, ?2)",
                       -1, &insert, nullptr);
    for (int n = 1; n <= rows; ++n) {
        const QByteArray site = "Site " + QByteArray::number(n);
        sqlite3_bind_double(insert, 1, n);
        sqlite3_bind_text(insert, 2, site.constData(), int(site.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

RawValue rawValue(const QString& path, qint64 rowId, const QString& column)
{
    sqlite3* db = openRaw(path, SQLITE_OPEN_READONLY);
    QString quoted = column;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QByteArray sql = "SELECT \"" + quoted.toUtf8() + "\", typeof(\"" + quoted.toUtf8()
        + "\") FROM \"Orvane Fields Table\" WHERE rowid = ?1";
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    sqlite3_bind_int64(select, 1, rowId);
    RawValue raw;
    if (sqlite3_step(select) == SQLITE_ROW) {
        raw.type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        switch (sqlite3_column_type(select, 0)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            raw.value = sqlite3_column_double(select, 0);
            break;
        case SQLITE_TEXT:
            raw.value
                = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                    sqlite3_column_bytes(select, 0));
            break;
        case SQLITE_BLOB:
            raw.value = QByteArray(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                                   sqlite3_column_bytes(select, 0));
            break;
        default:
            break;
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return raw;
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
    setJournalMode(path, "wal");
    ChildProcess::run([&] {
        sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE);
        exec(db, "PRAGMA wal_autocheckpoint = 0");
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE \"Orvane Fields Table\" SET \"Site Name\" = ?1", -1, &update,
                           nullptr);
        sqlite3_bind_text(update, 1, site.constData(), int(site.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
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
