#include "InterchangeFixture.h"

#include "AppFixture.h"

#include "DiveFiles.h"
#include "LogbookUnits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace InterchangeFixture {

namespace {
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}
} // namespace

void createLogbook(const QString& path, const QList<QVariantMap>& rows)
{
    AppFixture::createLogbook(path, rows);
}

QList<QVariantMap> rows(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
          db);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM \"Orvane Fields Table\" ORDER BY rowid", -1, &stmt,
                             nullptr),
          db);
    QList<QVariantMap> result;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantMap row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                row.insert(name, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_BLOB:
                row.insert(name,
                           QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
                break;
            default:
                row.insert(
                    name,
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
            }
        }
        result << row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QList<orvane::ImportedDive> readAll(const QByteArray& bytes, const orvane::LogbookUnits& units)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto reader = orvane::DiveFiles::readerFor(&buffer, QStringLiteral("test file"), units);
    QList<orvane::ImportedDive> dives;
    orvane::ImportedDive dive;
    while (reader->next(&dive))
        dives << dive;
    return dives;
}

bool ListReader::next(orvane::ImportedDive* dive)
{
    if (m_next >= m_dives.size())
        return false;
    *dive = m_dives.at(m_next++);
    dive->ordinal = int(m_next);
    return true;
}

double ListReader::progress() const
{
    return m_dives.isEmpty() ? 1.0 : double(m_next) / double(m_dives.size());
}

QString samplesFolder()
{
    const QDir folder(QStringLiteral(ORVANE_INTEROP_SAMPLES));
    return folder.exists() ? folder.absolutePath() : QString();
}

} // namespace InterchangeFixture
