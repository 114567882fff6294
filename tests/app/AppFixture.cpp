/*
 * Gives a test of the real main window its own program folder and the helpers to fill and read it.
 * The constructor points the program at that folder, puts a logbook, a picture and the web files
 * there and collects reported errors in a list. A test then writes its rows and settings and only
 * afterwards calls startWindow(), which loads the form. column(), value() and readSetting() read
 * results back without going through the window.
 */
#include "AppFixture.h"

#include "CommonDialogStandIn.h"
#include "ErrorReporter.h"
#include "ProgramFolder.h"
#include "frmOrvane.h"
#include "modRegistry.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

namespace {

QString schemaText()
{
    QFile schema(QStringLiteral(ORVANE_SOURCE_DIR "/assets/schema/logbook.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the logbook schema");
    return QString::fromUtf8(schema.readAll());
}

// Lets the three success codes pass, so one helper serves open, exec and prepare as well as step,
// which ends an INSERT with SQLITE_DONE. Anything else aborts the whole run with the connection's
// message.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// Copies plain files one level deep; subfolders are left out, and QFile::copy() does not overwrite
// a file that is already there.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), to + QLatin1Char('/') + name);
}

} // namespace

AppFixture::AppFixture()
    : m_dialogs(std::make_unique<orvane::CommonDialogStandIn>())
{
    orvane::ProgramFolder::setPathForTesting(m_programFolder.path());
    createLogbook(logbookPath());
    writePicture(programFolder() + QStringLiteral("/school of fish.jpg"));
    copyFolder(QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web"),
               programFolder() + QStringLiteral("/Orvane Web"));
    // The lambda holds a pointer to this fixture, so the destructor has to clear the sink; a later
    // error would otherwise write to a dead object.
    orvane::ErrorReporter::setSinkForTesting([this](int number, const QString& text) {
        errors.append({number, text});
    });
}

AppFixture::~AppFixture()
{
    orvane::ErrorReporter::setSinkForTesting({});
}

// Builds the logbook afresh: the old file goes, the schema is run and each map becomes one INSERT.
// A column missing from a map gets its default.
void AppFixture::createLogbook(const QString& path, const QList<QVariantMap>& rows)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          db);
    check(sqlite3_exec(db, schemaText().toUtf8().constData(), nullptr, nullptr, nullptr), db);
    for (const QVariantMap& row : rows) {
        QStringList columns, marks;
        // QVariantMap iterates in key order, here and in the binding loop below, so the nth name,
        // mark and value belong together. A row from numberedDives() gives ("Dive Number","Site
        // Name") VALUES (?,?).
        for (auto it = row.begin(); it != row.end(); ++it) {
            columns << QLatin1Char('"') + it.key() + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO \"Orvane Fields Table\" (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), db);
        // SQLite numbers its parameters from 1.
        int i = 1;
        for (const QVariant& v : row) {
            if (v.isNull())
                sqlite3_bind_null(stmt, i);
            else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once, because the local array is
                // gone before sqlite3_step() runs.
                sqlite3_bind_blob(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            ++i;
        }
        check(sqlite3_step(stmt), db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
}

QList<QVariantMap> AppFixture::numberedDives(int count)
{
    QList<QVariantMap> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({{QStringLiteral("Dive Number"), n},
                     {QStringLiteral("Site Name"), QStringLiteral("Site %1").arg(n)}});
    return rows;
}

// Reads one field in rowid order. Integers and reals both come back as double, so a Dive Number of
// 4 is 4.0; NULL becomes an invalid QVariant, a blob a QByteArray and text a QString.
QVariantList AppFixture::column(const QString& path, const QString& field)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    const QString sql
        = QStringLiteral("SELECT \"%1\" FROM \"Orvane Fields Table\" ORDER BY rowid").arg(field);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), db);
    QVariantList values;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            values.append(QVariant());
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            values.append(sqlite3_column_double(stmt, 0));
            break;
        case SQLITE_BLOB:
            values.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                                     sqlite3_column_bytes(stmt, 0)));
            break;
        default:
            values.append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

// Rowid 1 maps to index 0, which holds while the rowids run from 1 without gaps. A rowid out of
// range gives an invalid QVariant, the same as a stored NULL.
QVariant AppFixture::value(const QString& path, qint64 rowid, const QString& field)
{
    const QVariantList values = column(path, field);
    return rowid >= 1 && rowid <= values.size() ? values.at(int(rowid - 1)) : QVariant();
}

void AppFixture::writePicture(const QString& path)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(120, 190, 230));
    QPainter painter(&image);
    painter.fillRect(10, 10, 40, 20, QColor(250, 200, 40));
    painter.end();
    if (!image.save(path))
        qFatal("cannot write picture %s", qPrintable(path));
}

void AppFixture::writeSetting(const QString& name, const QString& kind, const QVariant& value)
{
    modRegistry::WriteSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"), name,
                                   kind, value);
}

QVariant AppFixture::readSetting(const QString& name, const QString& kind)
{
    QVariant result;
    modRegistry::ReadSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"), name,
                                  kind, QVariant(), result);
    return result;
}

// The caller owns the window and must have written the logbook and settings by now. A window that
// is not exposed in time only earns a warning, and the test goes on.
std::unique_ptr<frmOrvane> AppFixture::startWindow()
{
    auto window = std::make_unique<frmOrvane>();
    window->Form_Load();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

QStringList AppFixture::unitCaptions(frmOrvane& window)
{
    return {window.ui()->lblDepth->text(), window.ui()->lblOutsideTemp->text(),
            window.ui()->lblWaterTemp->text()};
}

// The first character is U+00BA, not the degree sign.
QStringList AppFixture::metricCaptions()
{
    return {QStringLiteral("M"), QStringLiteral("\u00baC"), QStringLiteral("\u00baC")};
}

QStringList AppFixture::imperialCaptions()
{
    return {QStringLiteral("Ft"), QStringLiteral("\u00baF"), QStringLiteral("\u00baF")};
}

// The timer is set before open(), because open() blocks in the dialog's own event loop and the
// timer fires inside that. act() must close the dialog, or open() does not return. A failed
// QVERIFY in the lambda leaves only the lambda, so acted stays false and the last check fails too.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        act(modal);
        acted = true;
    });
    open();
    QVERIFY(acted);
}
