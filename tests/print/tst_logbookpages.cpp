#include "PaperSize.h"
#include "PrintCommand.h"
#include "PublishFixture.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace orvane;

namespace {

// What poppler reads from a PDF file: its text and its number of pages.
struct PdfContents
{
    QString text;
    int pages = -1;
};

PdfContents readPdf(const QString& fileName)
{
    PdfContents contents;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    text.waitForFinished(60000);
    contents.text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fileName});
    info.waitForFinished(60000);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch found
        = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
    if (found.hasMatch())
        contents.pages = found.captured(1).toInt();
    return contents;
}

QAction* printAction(frmOrvane& window)
{
    return window.fileMenu()->findChild<QAction*>(QStringLiteral("mnuPrint"));
}

} // namespace

// File > Print in the real window, printed to PDF files.
class TestLogbookPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void entryFollowsExportInTheFileMenu();
    void printsTheDiveShownWithEveryField();
    void printsTheChosenDives_data();
    void printsTheChosenDives();
    void longMemoGoesOnOverFurtherSheets();
    void imperialLogbookPrintsItsUnits();
    void cancelPrintsNothing();
    void unwritableFileIsReported();
    void paperSizeFollowsTheLocale_data();
    void paperSizeFollowsTheLocale();

private:
    // Prints through the menu into a PDF file with the range the stand-in sets.
    PdfContents printThroughMenu(PublishFixture& fixture, frmOrvane& window,
                                 QPrinter::PrintRange range, int from = 0, int to = 0);
};

void TestLogbookPages::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("pdftotext is missing; scripts/install-deps.sh --with-test-tools installs it");
        QSKIP("pdftotext is not installed (scripts/install-deps.sh --with-test-tools)");
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestLogbookPages::cleanup()
{
    PrintCommand::setDialogForTesting({});
}

PdfContents TestLogbookPages::printThroughMenu(PublishFixture& fixture, frmOrvane& window,
                                               QPrinter::PrintRange range, int from, int to)
{
    const QString pdf = fixture.programFolder() + QStringLiteral("/dives.pdf");
    PrintCommand::setDialogForTesting([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(range);
        if (range == QPrinter::PageRange)
            printer.setFromTo(from, to);
        return true;
    });
    printAction(window)->trigger();
    if (qEnvironmentVariableIsSet("ORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORVANE_KEEP_PDF"));
    return readPdf(pdf);
}

void TestLogbookPages::entryFollowsExportInTheFileMenu()
{
    PublishFixture fixture;
    auto window = fixture.startWindow();
    // After the window's own entries and Import/Export; only Undo delete
    // comes after it.
    const QList<QAction*> actions = window->fileMenu()->actions();
    const qsizetype at = actions.indexOf(printAction(*window));
    QVERIFY(at > 0);
    QCOMPARE(actions[at - 1]->objectName(), QStringLiteral("mnuExportDives"));
    QCOMPARE(actions.value(at + 1)->objectName(), QStringLiteral("mnuUndoDelete"));
    QCOMPARE(actions.size(), at + 2);
    QAction* print = actions[at];
    QCOMPARE(print->text(), QStringLiteral("&Print..."));
    QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
}

void TestLogbookPages::printsTheDiveShownWithEveryField()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(3);
    dives[1][QStringLiteral("Link to Pictures")] = QStringLiteral("example.org/pictures");
    AppFixture::createLogbook(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    // An edit not yet written goes on paper too.
    window->ui()->txtLocation->setFocus();
    window->ui()->txtLocation->setText(QStringLiteral("Comino"));

    const PdfContents pdf = printThroughMenu(fixture, *window, QPrinter::CurrentPage);
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(pdf.pages, 1);
    for (const char* shown : {"Dive 2",
                              "1/3/2024",
                              "Buddy 2",
                              "Site 2",
                              "Comino",
                              "Sunny",
                              "Outside Temp. (\u00b0C)",
                              "24",
                              "Salt",
                              "Water Temp. (\u00b0C)",
                              "19",
                              "Calm",
                              "Small",
                              "Slow",
                              "Depth (m)",
                              "12",
                              "Time (TBT) (min)",
                              "40",
                              "Surface Int. (before) (min)",
                              "60",
                              "example.org/pictures",
                              "Dive Profile",
                              "Memo of dive 2",
                              "Signature and stamp of buddy or instructor"})
        QVERIFY2(pdf.text.contains(QString::fromUtf8(shown)),
                 qPrintable(QString::fromUtf8(shown) + QStringLiteral(" in:\n") + pdf.text));
    QVERIFY(!pdf.text.contains(QLatin1String("Site 1")));
    // The buddy's name is printed under the signature box.
    QVERIFY(pdf.text.indexOf(QLatin1String("Buddy 2"), pdf.text.indexOf(QLatin1String("Signature")))
            > 0);
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Location")).toString(),
             QStringLiteral("Comino"));
}

void TestLogbookPages::printsTheChosenDives_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("all") << int(QPrinter::AllPages) << 0 << 0
                         << QStringList{"Site 1", "Site 3", "Site 5"} << QStringList{};
    QTest::newRow("range") << int(QPrinter::PageRange) << 2 << 4
                           << QStringList{"Site 2", "Site 3", "Site 4"}
                           << QStringList{"Site 1", "Site 5"};
}

void TestLogbookPages::printsTheChosenDives()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(5);
    dives[2].remove(QStringLiteral("Dive Buddy"));
    AppFixture::createLogbook(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    const PdfContents pdf
        = printThroughMenu(fixture, *window, QPrinter::PrintRange(range), from, to);
    QCOMPARE(pdf.pages, printed.size() == 3 && left.isEmpty() ? 5 : printed.size());
    for (const QString& site : printed)
        QVERIFY2(pdf.text.contains(site), qPrintable(site));
    for (const QString& site : left)
        QVERIFY2(!pdf.text.contains(site), qPrintable(site));
    QCOMPARE(pdf.text.count(QLatin1String("Signature and stamp of buddy or instructor")),
             pdf.pages);
    // Dive 3 has no buddy: a line for the signer's name instead.
    QVERIFY(pdf.text.contains(QLatin1String("Name:")));
}

void TestLogbookPages::longMemoGoesOnOverFurtherSheets()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(2);
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Memo line %1 about the wreck.").arg(i));
    dives[0][QStringLiteral("Memo")] = lines.join(QLatin1Char('\n'));
    AppFixture::createLogbook(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, QPrinter::AllPages);
    QVERIFY(pdf.pages >= 4); // the long memo over three sheets or more, dive 2 on its own
    for (int i = 1; i <= 150; ++i)
        QVERIFY2(pdf.text.contains(QStringLiteral("Memo line %1 about").arg(i)),
                 qPrintable(QString::number(i)));
    QVERIFY(pdf.text.contains(QLatin1String("(continued)")));
    QCOMPARE(pdf.text.count(QLatin1String("Signature and stamp")), 2);
}

void TestLogbookPages::imperialLogbookPrintsItsUnits()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(1));
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    auto window = fixture.startWindow();
    QVERIFY(!window->showsMetricUnits());
    const PdfContents pdf = printThroughMenu(fixture, *window, QPrinter::CurrentPage);
    QVERIFY(pdf.text.contains(QLatin1String("Depth (ft)")));
    QVERIFY(pdf.text.contains(QString::fromUtf8("Water Temp. (\u00b0F)")));
}

void TestLogbookPages::cancelPrintsNothing()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    const QString pdf = fixture.programFolder() + QStringLiteral("/dives.pdf");
    PrintCommand::setDialogForTesting([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    printAction(*window)->trigger();
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(fixture.errors.isEmpty());
}

void TestLogbookPages::unwritableFileIsReported()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    PrintCommand::setDialogForTesting([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fixture.programFolder() + QStringLiteral("/gone/dives.pdf"));
        return true;
    });
    printAction(*window)->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, 75);
    QVERIFY(window->isVisible());
}

void TestLogbookPages::paperSizeFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("United States") << "en_US" << int(QPageSize::Letter);
    QTest::newRow("Canada") << "fr_CA" << int(QPageSize::Letter);
    QTest::newRow("Mexico") << "es_MX" << int(QPageSize::Letter);
    QTest::newRow("Germany") << "de_DE" << int(QPageSize::A4);
    QTest::newRow("United Kingdom") << "en_GB" << int(QPageSize::A4);
    QTest::newRow("Australia") << "en_AU" << int(QPageSize::A4);
}

void TestLogbookPages::paperSizeFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, paper);
    QCOMPARE(int(PaperSize::forLocale(QLocale(locale))), paper);
}

QTEST_MAIN(TestLogbookPages)
#include "tst_logbookpages.moc"
