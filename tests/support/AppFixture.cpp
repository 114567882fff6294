/*
 * Gives each window test its own surroundings: a temporary program folder with a new logbook, a
 * drawn picture and the web template, and a sink that gathers reported errors in `errors`. The
 * constructor fills the folder, after which startWindow() can load a window against it. The static
 * helpers read logbook columns and unit captions back for comparison.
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

namespace {

// Copies only the files directly in the folder, not its subfolders; QFile::copy leaves a file that
// already exists at the target as it is.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), to + QLatin1Char('/') + name);
}

} // namespace

// Members are built in the order of the class: the temporary folder exists before its path is
// handed on, and `errors` exists before the sink that appends to it. The sink captures this object
// and, being declared last, is destroyed first.
AppFixture::AppFixture()
    : m_dialogs(std::make_unique<orvane::CommonDialogStandIn>())
    , m_programPath(m_programFolder.path())
    , m_errorSink([this](int number, const QString& text) {
        errors.append({number, text});
    })
{
    TestLogbook::create(logbookPath());
    writePicture(programFolder() + QStringLiteral("/school of fish.jpg"));
    copyFolder(QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web"),
               programFolder() + QStringLiteral("/Orvane Web"));
}

// Defined here because the header only declares CommonDialogStandIn, and unique_ptr needs the
// complete type to delete it.
AppFixture::~AppFixture() = default;

QVariantList AppFixture::column(const QString& path, const QString& field)
{
    QVariantList values;
    const auto rows = TestLogbook::query(
        path,
        QStringLiteral("SELECT \"%1\" FROM \"Orvane Fields Table\" ORDER BY rowid").arg(field),
        TestLogbook::Numbers::AsDouble);
    for (const QVariantList& row : rows.values)
        values << row.first();
    return values;
}

QVariant AppFixture::value(const QString& path, qint64 rowid, const QString& field)
{
    const QVariantList values = column(path, field);
    // Takes the rowid as a position, so rowid 1 is index 0. This holds only while the rowids run
    // from 1 without gaps; outside the range the result is an invalid QVariant.
    return rowid >= 1 && rowid <= values.size() ? values.at(int(rowid - 1)) : QVariant();
}

void AppFixture::writePicture(const QString& path)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(120, 190, 230));
    QPainter painter(&image);
    painter.fillRect(10, 10, 40, 20, QColor(250, 200, 40));
    // Finishes painting before the image is saved; the painter would otherwise stay active on it
    // until the function returns.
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

void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool acted = false;
    // The timer is set before open() because open() blocks; it fires in the event loop that the
    // modal window runs. If open() returns without running one, `acted` stays false and the last
    // check fails.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        act(modal);
        acted = true;
    });
    open();
    QVERIFY(acted);
}
