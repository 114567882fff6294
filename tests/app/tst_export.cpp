/*
 * Runs the HTML export from the menu of the real window and checks the files it leaves in a
 * temporary folder. The output folder goes in through the HTMLPath setting and the dive through
 * the logbook, both before the window starts. The good case reads back the page, the picture and
 * the clipboard; the failing cases expect exactly one reported error, a window that is still open
 * and no page.
 */
#include "AppFixture.h"

#include "ChartBox.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <gif_lib.h>

namespace {

// Decodes the whole file and not only its header, so a truncated picture counts as a failure.
// Failure gives an invalid QSize, which matches no expected size.
QSize gifSize(const QString& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
    if (!gif)
        return {};
    const QSize size = DGifSlurp(gif) == GIF_OK ? QSize(gif->SWidth, gif->SHeight) : QSize();
    DGifCloseFile(gif, &error);
    return size;
}

// Read without the Text flag, so that CR LF stays as it is in the file for the check on the page's
// last line. A file that cannot be opened gives an empty string and fails the checks on its
// content.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Tools > Generate HTML on the real window: the picture through the
// clipboard, the page beside it, and plain messages when it cannot run.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void generatesPageAndPicture();
    void failuresAreReported_data();
    void failuresAreReported();
};

void TestExport::generatesPageAndPicture()
{
    AppFixture fixture;
    QTemporaryDir output;
    fixture.writeSetting(QStringLiteral("HTMLPath"), QStringLiteral("S"),
                         output.path() + QLatin1Char('/'));
    TestLogbook::create(fixture.logbookPath(),
                        {{{QStringLiteral("Dive Number"), 12},
                          {QStringLiteral("Site Name"), QStringLiteral("Blue Corner")},
                          {QStringLiteral("Outside Temperature"), -3},
                          {QStringLiteral("Water Temperature"), 22},
                          {QStringLiteral("Dive Proffile"),
                           QByteArray("orvane-profile 1\n0 0\n4 25\n30 12\n45 0\n")}}});
    auto window = fixture.startWindow();
    // Puts text on the clipboard first, so an image found there afterwards can only come from the
    // export.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    window->ui()->mnuGenerateHTML->trigger();
    QVERIFY2(fixture.errors.isEmpty(),
             fixture.errors.isEmpty() ? "" : qPrintable(fixture.errors.first().second));

    // The dive number enters both file names with a leading blank, and the page must refer to the
    // picture by that same name.
    const QString page = output.filePath(QStringLiteral("orvane_web_page_ 12.htm"));
    const QString picture = output.filePath(QStringLiteral("dive_profile_ 12.gif"));
    QCOMPARE(gifSize(picture), QSize(500, 400));
    const QString text = readText(page);
    QVERIFY(text.contains(QStringLiteral("<img src=\"dive_profile_ 12.gif\">")));
    QVERIFY(text.contains(QStringLiteral("Blue Corner")));
    QVERIFY(text.contains(QStringLiteral("-3")));
    QVERIFY(text.contains(QStringLiteral(" 22")));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QVERIFY(QFile::exists(output.filePath(QStringLiteral("orvane_web_background.gif"))));
    QVERIFY(QFile::exists(output.filePath(QStringLiteral("orvane_web_title.gif"))));

    // The clipboard now holds the chart, and the focus is in the number box.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(500, 400));
    QCOMPARE(QApplication::focusWidget(), window->ui()->txtDiveNumber);
    // Nothing in the dive changed.
    QVERIFY(!window->chartBox()->hasPendingChange());
}

// clicks is "D" to delete the current dive through its button, or "clear" to build the row without
// a number. mentions is a word the error text must contain, in either case.
void TestExport::failuresAreReported_data()
{
    QTest::addColumn<QString>("htmlPath"); // "{out}" for a fresh folder
    QTest::addColumn<int>("dives");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("output folder missing") << "{out}/missing/" << 1 << ""
                                           << "missing";
    // One of the two dives is left after the delete, but none is current until the user moves to
    // it.
    QTest::newRow("no current dive") << "{out}/" << 2 << "D"
                                     << "dive";
    QTest::newRow("dive without a number") << "{out}/" << 1 << "clear"
                                           << "number";
}

void TestExport::failuresAreReported()
{
    QFETCH(QString, htmlPath);
    QFETCH(int, dives);
    QFETCH(QString, clicks);
    QFETCH(QString, mentions);

    AppFixture fixture;
    QTemporaryDir output;
    // "{out}/missing/" becomes a folder inside the temporary one that is never created.
    fixture.writeSetting(QStringLiteral("HTMLPath"), QStringLiteral("S"),
                         QString(htmlPath).replace(QStringLiteral("{out}"), output.path()));
    QList<QVariantMap> rows = TestLogbook::numberedDives(dives);
    if (clicks == QLatin1String("clear"))
        rows[0].remove(QStringLiteral("Dive Number"));
    TestLogbook::create(fixture.logbookPath(), rows);
    auto window = fixture.startWindow();
    if (clicks == QLatin1String("D"))
        QTest::mouseClick(window->ui()->cmdDeleteRecord, Qt::LeftButton);
    window->ui()->mnuGenerateHTML->trigger();

    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(mentions, Qt::CaseInsensitive),
             qPrintable(fixture.errors.first().second));
    QVERIFY(window->isVisible());
    // The export must fail before it writes a page, or leave none behind.
    QCOMPARE(QDir(output.path()).entryList(QStringList{QStringLiteral("*.htm")}, QDir::Files),
             QStringList());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
