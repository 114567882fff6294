#include "PaperSize.h"
#include "PrintCommand.h"
#include "PublishFixture.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include "DiveSnapshot.h"
#include "LogbookPages.h"

#include "RuntimeError.h"
#include "WebExportErrors.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <optional>

using namespace orvane;

namespace {

// What poppler reads from a PDF file: its text and its number of pages.
struct PdfContents
{
    // Stays empty if pdftotext wrote nothing, as for a file that does not exist.
    QString text;
    // -1 means that no page count could be read, which tests use as the sign that nothing was
    // printed.
    int pages = -1;
};

// Runs the two poppler tools one after the other, each given up to a minute. A missing file or a
// tool that fails raises no error here: it shows as empty text and a page count of -1, so callers
// have to check the contents.
PdfContents readPdf(const QString& fileName)
{
    PdfContents contents;
    QProcess text;
    // The dash as output name makes pdftotext write to standard output instead of a text file
    // beside the PDF.
    text.start(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    text.waitForFinished(60000);
    contents.text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fileName});
    info.waitForFinished(60000);
    // pdfinfo pads its labels with blanks, so a line such as "Pages:          3" has to match with
    // any run of them; the capture is then "3".
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch found
        = pages.match(QString::fromUtf8(info.readAllStandardOutput()));
    if (found.hasMatch())
        contents.pages = found.captured(1).toInt();
    return contents;
}

// Finds the entry by object name, so a change of its caption or place in the menu does not break
// the tests. The result is null if the menu has no such child, and callers use it unchecked.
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
    // QtTest runs the private slots as tests in the order declared, with exceptions: initTestCase
    // runs once before them, cleanup after each test and each data row, and a slot ending in _data
    // only fills the table for the slot it is named after.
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

    void printsByDiveNumberOrDate_data();
    void printsByDiveNumberOrDate();
    void summaryPutsManyDivesOnASheet();
    void printDialogTakesDiveNumbers();
    void rangeThatCannotBeReadIsRefused_data();
    void rangeThatCannotBeReadIsRefused();
    void readsOnlyTheDivesAndFieldsPrinted();
    void printsTheDetailsOfADive_data();
    void printsTheDetailsOfADive();
    void diveWithoutDetailsPrintsAsBefore();

private:
    // Prints through the menu into a PDF file, the stand-ins choosing as told.
    PdfContents printThroughMenu(PublishFixture& fixture, frmOrvane& window,
                                 const PrintChoice& choice);

    // The stand-ins printThroughMenu installs, until the test ends.
    std::optional<PrintCommand::ChoiceForTesting> m_choice;
    std::optional<PrintCommand::DialogForTesting> m_printerDialog;
};

namespace {

// Relies on the defaults of PrintChoice, which the tests expect to mean the dive on show, on a
// page of its own.
PrintChoice shown()
{
    return {};
}

PrintChoice all(PrintChoice::Layout layout = PrintChoice::Layout::PagePerDive)
{
    return {PrintChoice::Dives::All, QString(), layout};
}

// The range goes in as the text a user would type; reading it is left to the program, so tests can
// pass malformed ranges too.
PrintChoice chosen(const QString& range,
                   PrintChoice::Layout layout = PrintChoice::Layout::PagePerDive)
{
    return {PrintChoice::Dives::Chosen, range, layout};
}

// Dives numbered 101 to 110, entered out of the order of their numbers, one
// a week from 7 February 2005.
QList<QVariantMap> numberedNotByPosition()
{
    QList<QVariantMap> dives = PublishFixture::dives(10);
    for (int i = 0; i < dives.size(); ++i) {
        // 3 and 10 share no factor, so the ten rows get ten different numbers: 101, 104, 107, 110,
        // 103, 106, 109, 102, 105, 108. Row 2 is therefore dive 104 and row 7 is dive 109, and
        // code that confuses row with dive number prints the wrong sites.
        const int number = 101 + (i * 3) % 10; // 101, 104, 107, 110, 103, ...
        dives[i][QStringLiteral("Dive Number")] = number;
        dives[i][QStringLiteral("Site Name")] = QStringLiteral("Site %1").arg(number);
        // The date follows the number, not the row: dive 102 is on 14 February, 104 on 28 February
        // and 110, nine weeks after the first, on 11 April. The date ranges in the tests are
        // worked out from this.
        dives[i][QStringLiteral("Date")]
            = QDate(2005, 2, 7).addDays(7 * (number - 101)).toString(Qt::ISODate);
    }
    return dives;
}

} // namespace

// Without pdftotext no printed page can be read, so the whole class stops here. Where CI is set
// that counts as a failure, so that a build machine lacking the tool is noticed; elsewhere the
// tests are skipped.
void TestLogbookPages::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("pdftotext is missing; scripts/install-deps.sh --with-test-tools installs it");
        QSKIP("pdftotext is not installed (scripts/install-deps.sh --with-test-tools)");
    }
    // Expected texts such as 1/3/2024 and typed ranges such as 2/14/2005 are in the American form,
    // so the result must not depend on the machine's own locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestLogbookPages::cleanup()
{
    m_choice.reset();
    m_printerDialog.reset();
}

PdfContents TestLogbookPages::printThroughMenu(PublishFixture& fixture, frmOrvane& window,
                                               const PrintChoice& choice)
{
    const QString pdf = fixture.programFolder() + QStringLiteral("/dives.pdf");
    // A test may print more than once to the same name. With the old file gone, a print that
    // produces nothing reads as -1 pages instead of passing with the earlier contents.
    QFile::remove(pdf);
    m_choice.emplace([choice](PrintChoice& asked) {
        asked = choice;
        return true;
    });
    m_printerDialog.emplace([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The PDF is read straight after this line, so printing has to be finished by the time trigger
    // returns.
    printAction(window)->trigger();
    // Lets a developer look at the output: the variable names the file to copy to. QFile::copy
    // does not overwrite, so with several prints in one run the first PDF is the one kept.
    if (qEnvironmentVariableIsSet("ORVANE_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ORVANE_KEEP_PDF"));
    return readPdf(pdf);
}

void TestLogbookPages::entryFollowsExportInTheFileMenu()
{
    PublishFixture fixture;
    auto window = fixture.startWindow();
    // After the window's own entries and Import/Export; only Undo delete
    // and Import from folder come after it.
    const QList<QAction*> actions = window->fileMenu()->actions();
    const qsizetype at = actions.indexOf(printAction(*window));
    // Rules out -1, for an entry not found, and 0, for which the look at the entry before it would
    // be out of range.
    QVERIFY(at > 0);
    QCOMPARE(actions[at - 1]->objectName(), QStringLiteral("mnuExportDives"));
    QCOMPARE(actions.value(at + 1)->objectName(), QStringLiteral("mnuUndoDelete"));
    QCOMPARE(actions.value(at + 2)->objectName(), QStringLiteral("mnuImportFolder"));
    QCOMPARE(actions.size(), at + 3);
    QAction* print = actions[at];
    QCOMPARE(print->text(), QStringLiteral("&Print..."));
    QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
}

void TestLogbookPages::printsTheDiveShownWithEveryField()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(3);
    dives[1][QStringLiteral("Link to Pictures")] = QStringLiteral("example.org/pictures");
    // Numbers found nowhere else on the sheet (not in the date, the axes or
    // the other fields), so each one shows that its own field was printed.
    dives[1][QStringLiteral("Outside Temperature")] = 37;
    dives[1][QStringLiteral("Time (TBT)")] = 47;
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    // The window opens on the first dive, so one step forward shows dive 2, the one whose fields
    // were set above.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    // An edit not yet written goes on paper too.
    window->ui()->txtLocation->setFocus();
    window->ui()->txtLocation->setText(QStringLiteral("Comino"));

    const PdfContents pdf = printThroughMenu(fixture, *window, shown());
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(pdf.pages, 1);
    for (const char* shown : {"Dive 2",
                              "1/3/2024",
                              "Buddy 2",
                              "Site 2",
                              "Comino",
                              "Sunny",
                              "Outside Temp. (\u00b0C)",
                              "37",
                              "Salt",
                              "Water Temp. (\u00b0C)",
                              "19",
                              "Calm",
                              "Small",
                              "Slow",
                              "Depth (m)",
                              "12",
                              "Time (TBT) (min)",
                              "47",
                              "Surface Int. (before) (min)",
                              "60",
                              "example.org/pictures",
                              "Dive Profile",
                              "Memo of dive 2",
                              "Signature and stamp of buddy or instructor"})
        QVERIFY2(pdf.text.contains(QString::fromUtf8(shown)),
                 qPrintable(QString::fromUtf8(shown) + QStringLiteral(" in:\n") + pdf.text));
    // Only the dive on show may be printed, not its neighbours.
    QVERIFY(!pdf.text.contains(QLatin1String("Site 1")));
    // The buddy's name is printed under the signature box.
    QVERIFY(pdf.text.indexOf(QLatin1String("Buddy 2"), pdf.text.indexOf(QLatin1String("Signature")))
            > 0);
    // The pending edit has by now reached row 2 of the logbook as well, not only the paper.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Location")).toString(),
             QStringLiteral("Comino"));
}

void TestLogbookPages::printsTheChosenDives_data()
{
    QTest::addColumn<bool>("everyDive");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("pages");
    QTest::newRow("all") << true << QString() << QStringList{"Site 1", "Site 3", "Site 5"}
                         << QStringList{} << 5;
    QTest::newRow("range") << false << "2-4" << QStringList{"Site 2", "Site 3", "Site 4"}
                           << QStringList{"Site 1", "Site 5"} << 3;
}

void TestLogbookPages::printsTheChosenDives()
{
    QFETCH(bool, everyDive);
    QFETCH(QString, range);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    QFETCH(int, pages);
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(5);
    dives[2].remove(QStringLiteral("Dive Buddy"));
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, everyDive ? all() : chosen(range));
    QCOMPARE(pdf.pages, pages);
    for (const QString& site : printed)
        QVERIFY2(pdf.text.contains(site), qPrintable(site));
    for (const QString& site : left)
        QVERIFY2(!pdf.text.contains(site), qPrintable(site));
    // Each dive here fits on one sheet, so there are as many signature boxes as pages.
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
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, all());
    QVERIFY(pdf.pages >= 4); // the long memo over three sheets or more, dive 2 on its own
    for (int i = 1; i <= 150; ++i)
        QVERIFY2(pdf.text.contains(QStringLiteral("Memo line %1 about").arg(i)),
                 qPrintable(QString::number(i)));
    QVERIFY(pdf.text.contains(QLatin1String("(continued)")));
    // The signature box comes once for each dive, not once for each sheet, however far the memo
    // runs on.
    QCOMPARE(pdf.text.count(QLatin1String("Signature and stamp")), 2);
}

void TestLogbookPages::imperialLogbookPrintsItsUnits()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(1));
    // Written before the window starts, and checked through showsMetricUnits below, so that a
    // setting that was not taken up fails there and not as a puzzling missing text.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    auto window = fixture.startWindow();
    QVERIFY(!window->showsMetricUnits());
    const PdfContents pdf = printThroughMenu(fixture, *window, shown());
    QVERIFY(pdf.text.contains(QLatin1String("Depth (ft)")));
    QVERIFY(pdf.text.contains(QString::fromUtf8("Water Temp. (\u00b0F)")));
}

void TestLogbookPages::cancelPrintsNothing()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    const QString pdf = fixture.programFolder() + QStringLiteral("/dives.pdf");
    // Cancelled in either dialog.
    for (const bool inTheFirst : {true, false}) {
        const PrintCommand::ChoiceForTesting choice([&](PrintChoice&) { return !inTheFirst; });
        const PrintCommand::DialogForTesting printerDialog([&](QPrinter& printer) {
            // The printer is fully set up before the refusal, so a command that ignored the
            // returned value would leave a file behind and be caught.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return false;
        });
        printAction(*window)->trigger();
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(fixture.errors.isEmpty());
    }
}

void TestLogbookPages::unwritableFileIsReported()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    const PrintCommand::ChoiceForTesting choice([](PrintChoice&) { return true; });
    const PrintCommand::DialogForTesting printerDialog([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder "gone" is never made in this test, so the file cannot be opened for writing.
        // The failure has to arrive as one reported error, with the window still open.
        printer.setOutputFileName(fixture.programFolder() + QStringLiteral("/gone/dives.pdf"));
        return true;
    });
    printAction(*window)->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, WebErr::FileAccess);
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

// Each row pairs a typed range with the dive numbers expected. Both ends are included, a reversed
// range counts as the same range, and commas or semicolons separate items, which may mix numbers
// and dates.
void TestLogbookPages::printsByDiveNumberOrDate_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<int>>("printed");
    QTest::newRow("numbers") << "103-105" << QList<int>{103, 104, 105};
    QTest::newRow("numbers with blanks") << " 103 - 105 " << QList<int>{103, 104, 105};
    QTest::newRow("numbers and one more") << "103-104; 109" << QList<int>{103, 104, 109};
    QTest::newRow("reversed") << "105-103" << QList<int>{103, 104, 105};
    QTest::newRow("ISO dates") << "2005-02-14 to 2005-02-28" << QList<int>{102, 103, 104};
    QTest::newRow("window's dates") << "2/14/2005 - 2/28/2005" << QList<int>{102, 103, 104};
    QTest::newRow("one date") << "2005-04-11" << QList<int>{110};
    QTest::newRow("dates and numbers") << "2005-02-07, 110" << QList<int>{101, 110};
}

void TestLogbookPages::printsByDiveNumberOrDate()
{
    QFETCH(QString, range);
    QFETCH(QList<int>, printed);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), numberedNotByPosition());
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, chosen(range));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(pdf.pages, printed.size());
    // Tests all ten numbers both ways: a site must be in the text exactly when its number is
    // expected, so an extra dive fails as surely as a missing one.
    for (int number = 101; number <= 110; ++number)
        QVERIFY2(pdf.text.contains(QStringLiteral("Site %1").arg(number))
                     == printed.contains(number),
                 qPrintable(QString::number(number)));
}

void TestLogbookPages::summaryPutsManyDivesOnASheet()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(40);
    // This replaces the name of dive 7, so "Site 7" does not appear in the summary.
    dives[6][QStringLiteral("Site Name")] = QStringLiteral("A site whose name goes on and on "
                                                           "well beyond its column");
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, all(PrintChoice::Layout::Summary));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(pdf.pages, 2);
    for (const char* shown :
         {"Logbook summary", "Page 1 of 2", "Page 2 of 2", "Depth (m)", "Time (min)", "Signature",
          "Site 1", "Site 40", "Buddy 17", "40 dives, 26.7 hours under water, deepest 50 m."})
        QVERIFY2(pdf.text.contains(QString::fromUtf8(shown)),
                 qPrintable(QString::fromUtf8(shown) + QStringLiteral(" in:\n") + pdf.text));
    // A line per dive: no memo, no profile, no signature box of its own.
    QVERIFY(!pdf.text.contains(QLatin1String("Memo of dive")));
    QVERIFY(!pdf.text.contains(QLatin1String("Signature and stamp")));
    // A long value is cut to its column.
    QVERIFY(pdf.text.contains(QLatin1String("A site whose")));
    QVERIFY(!pdf.text.contains(QLatin1String("beyond its column")));

    // A range of dive numbers, on one sheet.
    const PdfContents some
        = printThroughMenu(fixture, *window, chosen("5-8", PrintChoice::Layout::Summary));
    QCOMPARE(some.pages, 1);
    QVERIFY(some.text.contains(QLatin1String("4 dives")));
    QVERIFY(!some.text.contains(QLatin1String("Site 9")));
}

void TestLogbookPages::printDialogTakesDiveNumbers()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), numberedNotByPosition());
    auto window = fixture.startWindow();
    const QString pdf = fixture.programFolder() + QStringLiteral("/dives.pdf");
    // Only the printer dialog is replaced. The dialog that asks for the dives is the real one
    // here, opened by Ctrl+P and worked with simulated keys and clicks.
    const PrintCommand::DialogForTesting printerDialog([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // Kept outside the lambda because a failed check inside it returns from the lambda only; the
    // message is compared once the dialog has closed.
    QString refusal;
    whileModal([&] { QTest::keyClick(window->ui()->txtSiteName, Qt::Key_P, Qt::ControlModifier); },
               [&](QWidget* dialog) {
                   QCOMPARE(dialog->objectName(), QStringLiteral("PrintDivesDialog"));
                   auto* range = dialog->findChild<QLineEdit*>(QStringLiteral("txtPrintRange"));
                   QVERIFY(range);
                   QTest::keyClicks(range, QStringLiteral("1o2"));
                   // Return on an unreadable range must leave the dialog open with the problem
                   // shown beside it, so that the user can correct the text.
                   QTest::keyClick(range, Qt::Key_Return);
                   auto* problem
                       = dialog->findChild<QLabel*>(QStringLiteral("lblPrintRangeProblem"));
                   QVERIFY(problem && problem->isVisible());
                   refusal = problem->text();
                   QVERIFY(dialog->isVisible());
                   // Typed keys are added to what is there, so without this the field would read
                   // "1o2108-110".
                   range->clear();
                   QTest::keyClicks(range, QStringLiteral("108-110"));
                   auto* summary
                       = dialog->findChild<QRadioButton*>(QStringLiteral("optPrintSummary"));
                   QVERIFY(summary);
                   summary->click();
                   QTest::keyClick(range, Qt::Key_Return);
               });
    QVERIFY2(refusal.contains(QLatin1String("\"1o2\" is neither a dive number nor a date")),
             qPrintable(refusal));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    const PdfContents printed = readPdf(pdf);
    QCOMPARE(printed.pages, 1);
    QVERIFY(printed.text.contains(QLatin1String("Logbook summary")));
    QVERIFY(printed.text.contains(QLatin1String("3 dives")));
    for (int number = 101; number <= 110; ++number)
        QCOMPARE(printed.text.contains(QStringLiteral("Site %1").arg(number)), number >= 108);
}

// The rows show two kinds of refusal: 5 for text that cannot be read as a range, including one
// that runs from a number to a date or holds only separators, and 3021 for a range that reads well
// but matches no dive.
void TestLogbookPages::rangeThatCannotBeReadIsRefused_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("error");
    QTest::newRow("words") << "the last ones" << 5;
    QTest::newRow("number to date") << "3 to 2005-02-14" << 5;
    QTest::newRow("empty") << " , " << 5;
    QTest::newRow("no such dive") << "500-600" << 3021;
    QTest::newRow("no dive that day") << "2001-01-01" << 3021;
}

void TestLogbookPages::rangeThatCannotBeReadIsRefused()
{
    QFETCH(QString, range);
    QFETCH(int, error);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), numberedNotByPosition());
    auto window = fixture.startWindow();
    const PdfContents pdf = printThroughMenu(fixture, *window, chosen(range));
    QCOMPARE(pdf.pages, -1); // no file
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, error);
    // The message has to quote what was typed, without the outer blanks: for " , " that is just
    // the comma.
    QVERIFY2(fixture.errors.first().second.contains(range.trimmed()),
             qPrintable(fixture.errors.first().second));
    QVERIFY(window->isVisible());
}

void TestLogbookPages::readsOnlyTheDivesAndFieldsPrinted()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), numberedNotByPosition());
    // The request is untidy on purpose for the checks below: a column in the wrong case and order,
    // rows out of order, row 2 twice and row 99, which does not exist.
    const DiveSnapshot some = DiveSnapshot::read(
        fixture.logbookPath(),
        {{QStringLiteral("site name"), QStringLiteral("Dive Number")}, QList<qint64>{7, 2, 99, 2}});
    QCOMPARE(some.columns(), (QStringList{"Dive Number", "Site Name"}));
    // Four row ids give two dives: the double is read once, the absent row is passed over without
    // an error, and the rest come in ascending order, row 2 before row 7.
    QCOMPARE(some.dives().size(), 2);
    QCOMPARE(some.dives()[0].rowId, 2);
    QCOMPARE(some.value(some.dives()[0], QStringLiteral("Site Name")).toString(),
             QStringLiteral("Site 104"));
    QCOMPARE(some.value(some.dives()[1], QStringLiteral("Dive Number")).toDouble(), 109.0);
    // A field that was not asked for reads as null and does not fail, so a caller that forgets to
    // request a column sees an empty value.
    QVERIFY(some.value(some.dives()[1], QStringLiteral("Memo")).isNull());

    const DiveSnapshot every = DiveSnapshot::read(fixture.logbookPath());
    QCOMPARE(every.dives().size(), 10);
    QCOMPARE(every.columns().size(), 18);
}

// The generated code included next needs the class definition above it. Slots defined further down
// still run, since their declarations in the class are enough.
QTEST_MAIN(TestLogbookPages)
#include "tst_logbookpages.moc"

void TestLogbookPages::printsTheDetailsOfADive_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("shown");
    // The imperial row describes the same cylinders: 207 bar times 14.504 is 3002 psi, and 14.8
    // and 16.1 l/min divided by 28.317 litres to the cubic foot are 0.52 and 0.57 cuft/min.
    QTest::newRow("metric") << true << QStringList{"11.1 l",       "207 bar",
                                                   "EAN32",        "Oxygen",
                                                   "= 14.8 l/min", "= 16.1 l/min",
                                                   "7.13, 134.22", "Perdix, serial 1234",
                                                   "45:00"};
    // 11.1 l is 0.39 cuft; the gas used is worked out in the same units.
    QTest::newRow("imperial") << false << QStringList{"0.39 cuft",       "3002 psi",
                                                      "EAN32",           "= 0.52 cuft/min",
                                                      "= 0.57 cuft/min", "(mean depth 49.2 ft)"};
}

// The details print under the fields, with the gas use worked out; a dive
// without them prints as it did.
void TestLogbookPages::printsTheDetailsOfADive()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, shown);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    // Only row 2 gets details, so dive 1 in the same print shows that they do not spill over to
    // other dives.
    DetailsFixture::write(fixture.logbookPath(), 2, PublishFixture::twoCylinders());
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), metric);
    auto window = fixture.startWindow();

    const PdfContents pdf = printThroughMenu(fixture, *window, all());
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    // Dive 2's chart goes on a sheet of its own where the details leave no
    // room for it; each dive is still signed once.
    QVERIFY(pdf.pages >= 2);
    QCOMPARE(pdf.text.count(LogbookPages::signatureCaption()), 2);
    QCOMPARE(pdf.text.count(QLatin1String("Dive Profile")), 2);
    // The text comes in page order, so this splits it in two: what stands before belongs to dive
    // 1, and what follows, perhaps over several sheets, to dive 2.
    const qsizetype secondDive = pdf.text.indexOf(QLatin1String("Dive 2"));
    QVERIFY(secondDive > 0);
    QVERIFY(!pdf.text.left(secondDive).contains(QLatin1String("Details")));
    // Long values wrap where the sheet wants.
    const QString page2 = pdf.text.mid(secondDive).simplified();
    for (const QString& text : shown)
        QVERIFY2(page2.contains(text), qPrintable(text + QStringLiteral(" in:\n") + page2));
    // The sheet still holds the chart, the memo and the signature box.
    QVERIFY(page2.indexOf(QLatin1String("Details")) < page2.indexOf(QLatin1String("Dive Profile")));
    QVERIFY(page2.contains(QLatin1String("Memo of dive 2")));
    QVERIFY(page2.contains(LogbookPages::signatureCaption()));
}

// The very page a dive printed before any dive had details.
void TestLogbookPages::diveWithoutDetailsPrintsAsBefore()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    // Starts a new window for each print, so the second one opens the logbook with the details
    // already in it. The PDF is read again with -layout, which keeps the placing of the text, so a
    // shifted line shows up as a difference.
    const auto layout = [&] {
        auto window = fixture.startWindow();
        printThroughMenu(fixture, *window, shown());
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"),
                    fixture.programFolder() + QStringLiteral("/dives.pdf"), QStringLiteral("-")});
        text.waitForFinished(60000);
        return text.readAllStandardOutput();
    };
    const QByteArray before = layout();
    // Makes sure there is a real page to compare; two empty outputs would be equal as well.
    QVERIFY(before.contains("Memo of dive 1"));
    // The details go to dive 2 while the dive printed is the first, so the logbook now has details
    // but this page must stay the same to the byte.
    DetailsFixture::write(fixture.logbookPath(), 2, PublishFixture::twoCylinders());
    QCOMPARE(layout(), before);
}
