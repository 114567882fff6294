#include "DiveListFixture.h"

#include "DetailsStore.h"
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

void run(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}
} // namespace

DiveListFixture::DiveListFixture()
    : m_previousCache(qgetenv("XDG_CACHE_HOME"))
{
    qputenv("XDG_CACHE_HOME", (m_dir.path() + QStringLiteral("/cache")).toUtf8());
}

DiveListFixture::~DiveListFixture()
{
    qputenv("XDG_CACHE_HOME", m_previousCache);
}

QString DiveListFixture::path(const QString& name) const
{
    return m_dir.filePath(name);
}

void DiveListFixture::createLogbook(const QString& path, const QList<QVariantMap>& rows,
                                    bool textColumns)
{
    QFile schemaFile(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    if (!schemaFile.open(QIODevice::ReadOnly))
        qFatal("cannot read the logbook schema");
    QString schema = QString::fromUtf8(schemaFile.readAll());
    if (textColumns)
        schema.replace(QStringLiteral(" REAL,"), QStringLiteral(" TEXT,"));
    QFile::remove(path);
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    run(db, schema);
    for (const QVariantMap& row : rows) {
        QStringList columns, marks;
        for (auto it = row.begin(); it != row.end(); ++it) {
            columns << orvane::quotedIdentifier(it.key());
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        int rc = SQLITE_OK;
        orvane::SqliteStatement insert(
            db,
            QStringLiteral("INSERT INTO \"Orvane Fields Table\" (%1) VALUES (%2)")
                .arg(columns.join(u','), marks.join(u',')),
            &rc);
        int i = 1;
        for (const QVariant& value : row)
            insert.bind(i++, value);
        if (rc != SQLITE_OK || insert.step() != SQLITE_DONE)
            qFatal("sqlite: %s", sqlite3_errmsg(db));
    }
    sqlite3_close(db);
}

void DiveListFixture::writeDetails(const QString& path, qint64 rowId,
                                   const orvane::DiveDetails& details)
{
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE);
    run(db, QStringLiteral("BEGIN"));
    orvane::DetailsStore::write(db, rowId, details);
    run(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

void DiveListFixture::execute(const QString& path, const QString& sql)
{
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE);
    run(db, sql);
    sqlite3_close(db);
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
            for (int i = 0; i < query.columnCount(); ++i)
                hash.addData(query.column(i).toString().toUtf8() + '\x1f');
        }
    }
    sqlite3_close(db);
    return hash.result().toHex();
}
