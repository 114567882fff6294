/*
 * Gives the dialog tests a way to change a logbook and the remembered settings from outside the
 * dialogs, and a way to catch reported errors. Logbook edits go straight through sqlite3 and end
 * the test program when they fail.
 */
#include "DialogsFixture.h"

#include "ErrorReporter.h"
#include "modRegistry.h"

#include <QFile>
#include <sqlite3.h>

namespace DialogsFixture {

void setRawValue(const QString& path, qint64 rowId, const QString& column, const QVariant& value)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    // A column name cannot be bound as a parameter, so it is quoted in the SQL, with quotes inside
    // it doubled.
    QString quoted = column;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QByteArray sql
        = "UPDATE \"Orvane Fields Table\" SET \"" + quoted.toUtf8() + "\" = ?1 WHERE rowid = ?2";
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &update, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    const QByteArray text = value.toString().toUtf8();
    if (value.isNull())
        sqlite3_bind_null(update, 1);
    else
        sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 2, rowId);
    if (sqlite3_step(update) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(update);
    sqlite3_close(db);
}

QVariant storedSetting(const QString& name, const QString& kind)
{
    QVariant result;
    modRegistry::ReadSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"), name,
                                  kind, QVariant(), result);
    return result;
}

void storeSetting(const QString& name, const QString& kind, const QVariant& value)
{
    modRegistry::WriteSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"), name,
                                   kind, value);
}

} // namespace DialogsFixture

// The sink keeps a pointer to this object, which is why the class cannot be copied.
ReportedErrors::ReportedErrors()
    : m_sink([this](int number, const QString& text) {
        m_reports.append({number, text});
    })
{
}

QList<int> ReportedErrors::numbers() const
{
    QList<int> result;
    for (const auto& report : m_reports)
        result << report.first;
    return result;
}
