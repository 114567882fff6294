/*
 * Builds paths inside a temporary folder and reduces a logbook to one hash of its schema and rows,
 * read through a read-only SQLite connection.
 */
#include "DiveListFixture.h"

#include "SqliteStatement.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>

namespace {
sqlite3* openFile(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

} // namespace

// m_cacheHome is built from m_dir, so m_dir has to stay declared first in the class.
DiveListFixture::DiveListFixture()
    : m_cacheHome("XDG_CACHE_HOME", m_dir.path() + QStringLiteral("/cache"))
{
}

QString DiveListFixture::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QByteArray DiveListFixture::contents(const QString& path)
{
    sqlite3* db = openFile(path, SQLITE_OPEN_READONLY);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* sql : {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                            "SELECT * FROM \"Orvane Fields Table\" ORDER BY rowid"}) {
        int rc = SQLITE_OK;
        orvane::SqliteStatement query(db, QString::fromLatin1(sql), &rc);
        while (query.step() == SQLITE_ROW) {
            // The separator byte keeps neighbouring values apart: without it "ab", "c" and "a",
            // "bc" would hash alike.
            for (int i = 0; i < query.columnCount(); ++i)
                hash.addData(query.column(i).toString().toUtf8() + '\x1f');
        }
    }
    sqlite3_close(db);
    return hash.result().toHex();
}
