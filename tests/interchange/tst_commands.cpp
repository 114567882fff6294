#include "AppFixture.h"
#include "Fixtures.h"
#include "InterchangeFixture.h"

#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "InterchangeDialogs.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace orvane;

// File > Import and File > Export on the real window.
class TestInterchangeCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuEntriesAtTheEndOfTheFileMenu();
    void importShowsTheFirstImportedDive();
    void importWritesWhatWasTypedFirst();
    void cancelledImportChangesNothing();
    void damagedFileIsReportedAndChangesNothing();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();

private:
    QStringList m_titles;
    QString m_answer;
    QString m_chosenFilter;
    QStringList m_summaries;
};

void TestInterchangeCommands::init()
{
    m_titles.clear();
    m_summaries.clear();
    m_answer.clear();
    m_chosenFilter.clear();
    InterchangeDialogs::setStandInForTesting(
        [this](const QString& title, const QString& filter, QString* chosen) {
            m_titles << title;
            Q_UNUSED(filter);
            if (chosen)
                *chosen = m_chosenFilter;
            return m_answer;
        });
    InterchangeDialogs::setSummarySinkForTesting(
        [this](const QString& text) { m_summaries << text; });
}

void TestInterchangeCommands::cleanup()
{
    InterchangeDialogs::setStandInForTesting({});
    InterchangeDialogs::setSummarySinkForTesting({});
    InterchangeDialogs::setProgressHookForTesting({});
}

void TestInterchangeCommands::menuEntriesAtTheEndOfTheFileMenu()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    const QList<QAction*> actions = window->fileMenu()->actions();
    QVERIFY(actions.size() >= 2);
    const auto position = [&](const char* name) {
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    const int import = position("mnuImportDives");
    const int exportAt = position("mnuExportDives");
    QVERIFY(import > position("mnuSaveFile"));
    QCOMPARE(exportAt, import + 1);
    QCOMPARE(actions[import]->text(), QStringLiteral("&Import..."));
    QCOMPARE(actions[import]->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(actions[exportAt]->text(), QStringLiteral("&Export..."));
    QCOMPARE(actions[exportAt]->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
}

void TestInterchangeCommands::importShowsTheFirstImportedDive()
{
    AppFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), AppFixture::numberedDives(3));
    auto window = fixture.startWindow();
    window->dlgCommonDialog().setDialogTitle(QStringLiteral("Open Database"));
    window->dlgCommonDialog().setFilter(QStringLiteral("Database files (*.mdb)|*.mdb"));
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;

    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();

    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_titles, QStringList{"Import dives"});
    QCOMPARE(m_summaries, QStringList{"Imported 2 dives"});
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"),
             QVariantList({1.0, 2.0, 3.0, 20.0, 21.0}));
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("20"));
    QCOMPARE(window->ui()->txtDiveBuddy->text(), QStringLiteral("Ben"));
    // The shared dialog of the other File commands is neither shown nor changed.
    QVERIFY(fixture.dialogs().shown().isEmpty());
    QCOMPARE(window->dlgCommonDialog().DialogTitle(), QStringLiteral("Open Database"));
    QCOMPARE(window->dlgCommonDialog().Filter(), QStringLiteral("Database files (*.mdb)|*.mdb"));
    // The dive count knows the new rows.
    window->orvaneData().recordset().MoveLast();
    window->orvaneData().recordset().MoveNext();
    QCOMPARE(window->orvaneData().recordset().RecordCount(), 5);
}

void TestInterchangeCommands::importWritesWhatWasTypedFirst()
{
    AppFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), AppFixture::numberedDives(1));
    auto window = fixture.startWindow();
    window->ui()->txtSiteName->clear();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Typed site"));
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, "Site Name").toString(),
             QStringLiteral("Typed site"));
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number").size(), 3);
}

void TestInterchangeCommands::cancelledImportChangesNothing()
{
    AppFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), AppFixture::numberedDives(2));
    auto window = fixture.startWindow();
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;
    InterchangeDialogs::setProgressHookForTesting([](double) { return false; });
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(m_summaries, QStringList{"Import cancelled; nothing was imported."});
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"), QVariantList({1.0, 2.0}));
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
}

void TestInterchangeCommands::damagedFileIsReportedAndChangesNothing()
{
    AppFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), AppFixture::numberedDives(2));
    auto window = fixture.startWindow();
    const QString file = fixture.programFolder() + QStringLiteral("/bad.uddf");
    InterchangeFixture::writeFile(
        file, "<uddf>\n<profiledata><dive>\n<divenumber>1</divenumber>\n</uddf>");
    m_answer = file;
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(QLatin1String("line 4, column")),
             qPrintable(fixture.errors.first().second));
    QVERIFY(m_summaries.isEmpty());
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"), QVariantList({1.0, 2.0}));
    // The window goes on with the logbook as it was.
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
}

void TestInterchangeCommands::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("uddf by name") << "log.uddf"
                                  << ""
                                  << "log.uddf" << QByteArray("<?xml");
    QTest::newRow("csv by name") << "log.csv"
                                 << ""
                                 << "log.csv"
                                 << QByteArray("\xEF\xBB\xBF"
                                               "Dive Number,");
    QTest::newRow("csv by filter") << "log"
                                   << "CSV files (*.csv)"
                                   << "log.csv"
                                   << QByteArray("\xEF\xBB\xBF"
                                                 "Dive Number,");
}

void TestInterchangeCommands::exportWritesTheChosenFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    AppFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), AppFixture::numberedDives(3));
    auto window = fixture.startWindow();
    m_answer = fixture.programFolder() + QLatin1Char('/') + name;
    m_chosenFilter = filter;
    window->findChild<QAction*>(QStringLiteral("mnuExportDives"))->trigger();
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_titles, QStringList{"Export dives"});
    const QString path = fixture.programFolder() + QLatin1Char('/') + written;
    QVERIFY(InterchangeFixture::fileBytes(path).startsWith(start));
    QVERIFY(InterchangeFixture::fileBytes(path).contains("Site 3"));
    QCOMPARE(m_summaries.size(), 1);
    QVERIFY(m_summaries.first().startsWith(QLatin1String("Exported 3 dives to ")));
}

QTEST_MAIN(TestInterchangeCommands)
#include "tst_commands.moc"
