#include "AppFixture.h"
#include "Fixtures.h"
#include "InterchangeFixture.h"

#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "DateOrderDialog.h"
#include "FitFixture.h"
#include "InterchangeDialogs.h"
#include "TestLogbook.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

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
    void menuShortcutsWinOverTheFocusedControl_data();
    void menuShortcutsWinOverTheFocusedControl();
    void ambiguousDatesAreAskedWithAPreview();
    void mergesAnotherLogbook();
    void refusedDatabasesAndArchives_data();
    void refusedDatabasesAndArchives();
    void folderImportTakesEachDiveOnce();
    void cancelledFolderDialogChangesNothing();
    void folderOfRealFilesImportsOnce();

private:
    // Titles of the file dialogs asked for, in order. Comparing the whole list also catches a
    // dialog that was asked for twice.
    QStringList m_titles;
    QString m_answer;
    QString m_chosenFilter;
    // The texts of the summary message, one for each command that got as far as reporting. An
    // empty list therefore means that a command ended without a summary, through an error or a
    // cancelled dialog.
    QStringList m_summaries;
    std::optional<InterchangeDialogs::StandInForTesting> m_fileDialogs;
    std::optional<InterchangeDialogs::SummarySinkForTesting> m_summarySink;
};

// Qt Test calls this before every test function and again before every data row. One object serves
// them all, so the records must be emptied here, or a comparison with an exact list would see the
// entries of an earlier test.
void TestInterchangeCommands::init()
{
    m_titles.clear();
    m_summaries.clear();
    m_answer.clear();
    m_chosenFilter.clear();
    // The function captures this object and reads m_answer at the time of the call, not now. That
    // is why a test can set the answer after init() has run, and change it between two imports.
    m_fileDialogs.emplace([this](const QString& title, const QString& filter, QString* chosen) {
        m_titles << title;
        Q_UNUSED(filter);
        // The caller may pass no place for the chosen filter, so the pointer is tested before it
        // is written.
        if (chosen)
            *chosen = m_chosenFilter;
        return m_answer;
    });
    m_summarySink.emplace([this](const QString& text) { m_summaries << text; });
}

void TestInterchangeCommands::cleanup()
{
    m_fileDialogs.reset();
    m_summarySink.reset();
}

void TestInterchangeCommands::menuEntriesAtTheEndOfTheFileMenu()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    const QList<QAction*> actions = window->fileMenu()->actions();
    QVERIFY(actions.size() >= 2);
    // Gives the index of the entry with this object name, or -1 when the menu has none.
    const auto position = [&](const char* name) {
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    const int import = position("mnuImportDives");
    const int exportAt = position("mnuExportDives");
    // This also guards the indexing below: a missing import entry gives -1, which is not greater
    // than anything position() returns, so the test stops here. The next comparison then puts the
    // export entry at a valid index too.
    QVERIFY(import > position("mnuSaveFile"));
    QCOMPARE(exportAt, import + 1);
    QCOMPARE(actions[import]->text(), QStringLiteral("&Import..."));
    QCOMPARE(actions[import]->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(actions[exportAt]->text(), QStringLiteral("&Export..."));
    QCOMPARE(actions[exportAt]->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(actions.last()->objectName(), QStringLiteral("mnuImportFolder"));
    QCOMPARE(actions.last()->text(), QStringLiteral("Import from &folder..."));
}

void TestInterchangeCommands::importShowsTheFirstImportedDive()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    window->dlgCommonDialog().setDialogTitle(QStringLiteral("Open Database"));
    window->dlgCommonDialog().setFilter(QStringLiteral("Database files (*.mdb)|*.mdb"));
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;

    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();

    // value(0) gives an empty pair when there are no errors, so the message can be built in the
    // good case as well. first() on an empty list would not allow that.
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_titles, QStringList{"Import dives"});
    QCOMPARE(m_summaries, QStringList{"Imported 2 dives"});
    // The imported dives follow the stored ones in table order, and they keep their own numbers:
    // 1, 2, 3 and then 20, 21.
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"),
             QVariantList({1.0, 2.0, 3.0, 20.0, 21.0}));
    // The window has moved from the dive it opened on to the first of the new ones, number 20 and
    // not 21.
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("20"));
    QCOMPARE(window->ui()->txtDiveBuddy->text(), QStringLiteral("Ben"));
    // The shared dialog of the other File commands is neither shown nor changed.
    QVERIFY(fixture.dialogs().shown().isEmpty());
    QCOMPARE(window->dlgCommonDialog().DialogTitle(), QStringLiteral("Open Database"));
    QCOMPARE(window->dlgCommonDialog().Filter(), QStringLiteral("Database files (*.mdb)|*.mdb"));
    // The dive count knows the new rows.
    window->orvaneData().recordset().MoveLast();
    // The recordset is taken to its last row and one step past it before the count is asked for: 3
    // stored and 2 imported dives make 5.
    window->orvaneData().recordset().MoveNext();
    QCOMPARE(window->orvaneData().recordset().RecordCount(), 5);
}

// The text is typed into the site name and the import is triggered with no step between that saves
// it or leaves the control. The stored row must hold the text afterwards, which shows that the
// command writes pending edits before it reads the file.
void TestInterchangeCommands::importWritesWhatWasTypedFirst()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    window->ui()->txtSiteName->clear();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Typed site"));
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, "Site Name").toString(),
             QStringLiteral("Typed site"));
    // One dive from before and two from the file, so the import itself went through as well.
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number").size(), 3);
}

// The file is chosen as usual here; the cancelling comes later, from the progress hook. A
// cancelled run still reports through the summary, while an error would not.
void TestInterchangeCommands::cancelledImportChangesNothing()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    const QString file = fixture.programFolder() + QStringLiteral("/two.ssrf");
    InterchangeFixture::writeFile(file, Fixtures::TwoDives);
    m_answer = file;
    // Returning false asks the running import to stop. The hook must be a named object that lives
    // past the trigger, since a temporary would be gone before the import starts.
    const InterchangeDialogs::ProgressHookForTesting cancelAtOnce([](double) { return false; });
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(m_summaries, QStringList{"Import cancelled; nothing was imported."});
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"), QVariantList({1.0, 2.0}));
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
}

void TestInterchangeCommands::damagedFileIsReportedAndChangesNothing()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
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

// Columns: the name typed in the dialog, the filter picked there, the file that must then exist,
// and the bytes it starts with. In the last row the name "log" has no suffix, so the CSV filter
// makes it "log.csv". The CSV files start with a UTF-8 byte order mark. Its literal is ended
// before "Dive Number" because D is a hexadecimal digit and would otherwise be taken into the
// escape \xBF.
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

// Runs once for each row. The start of the file shows which format was written, and "Site 3", from
// the last of the three dives, shows that the export went on to the end.
void TestInterchangeCommands::exportWritesTheChosenFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    m_answer = fixture.programFolder() + QLatin1Char('/') + name;
    m_chosenFilter = filter;
    window->findChild<QAction*>(QStringLiteral("mnuExportDives"))->trigger();
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_titles, QStringList{"Export dives"});
    // Built from the expected name and not from the answer, so the row with the bare name "log"
    // fails if the suffix is not added.
    const QString path = fixture.programFolder() + QLatin1Char('/') + written;
    QVERIFY(InterchangeFixture::fileBytes(path).startsWith(start));
    QVERIFY(InterchangeFixture::fileBytes(path).contains("Site 3"));
    QCOMPARE(m_summaries.size(), 1);
    // Only the start is compared, because the rest names a path in the fixture's folder, which can
    // differ from run to run.
    QVERIFY(m_summaries.first().startsWith(QLatin1String("Exported 3 dives to ")));
}

namespace {

// Takes the shortcut events of an action, so that the command does not run
// (Print would open its dialog), and counts them.
class ShortcutCatcher : public QObject
{
public:
    // The filter goes on the action and not on the window, because Qt sends a shortcut event to
    // the object that registered the key, which for a menu entry is its action. The action is not
    // owned and must outlive the catcher, whose destructor still uses it.
    explicit ShortcutCatcher(QAction* action)
        : m_action(action)
    {
        action->installEventFilter(this);
    }
    ~ShortcutCatcher() override { m_action->removeEventFilter(this); }
    int caught = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events pass through, so the action goes on working as usual in the menu. Returning
        // true for a shortcut stops it before the action can trigger.
        if (event->type() != QEvent::Shortcut)
            return false;
        ++caught;
        return true;
    }

private:
    QAction* m_action;
};

// The key scheme of a Linux desktop (KDE, GNOME), which the offscreen test
// platform does not have: there a line edit, and the edit box of a
// drop-down, claim Ctrl+A, B, D, E, F, H and K as their own before any
// shortcut is looked for. Installed on the window's edit boxes while it lives.
class LinuxDesktopKeys : public QObject
{
public:
    // Takes the edit boxes and drop-downs that exist at this moment; one created later is not
    // watched. The window must therefore be complete before this object is made, and it must
    // outlive it, since the pointers in m_edits are used again in the destructor.
    explicit LinuxDesktopKeys(QWidget* window)
    {
        // A drop-down hands the key to its edit box directly, past any
        // filter there, so it is watched itself.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            m_edits << edit;
        // A drop-down that cannot be typed into has no edit box to claim keys, so it is passed
        // over.
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            if (box->isEditable())
                m_edits << box;
        }
        for (QWidget* edit : std::as_const(m_edits))
            edit->installEventFilter(this);
    }
    ~LinuxDesktopKeys() override
    {
        for (QWidget* edit : std::as_const(m_edits))
            edit->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends this event ahead of the key press to ask whether the focused control wants the
        // key for itself. If it is accepted, the shortcut is not looked up and the key arrives as
        // an ordinary key press.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        static const QList<int> claimed
            = {Qt::Key_A, Qt::Key_B, Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_H, Qt::Key_K};
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+E is not claimed. Of the four keys in
        // the test's data only Ctrl+E is in this list; Ctrl+I, Ctrl+L and Ctrl+P pass unclaimed.
        if (key->modifiers() == Qt::ControlModifier && claimed.contains(key->key()))
            event->accept();
        // False even for a claimed key: the event goes on to filters installed earlier and to the
        // control itself. Qt calls the filter installed last first, so what the window does about
        // the key comes after this claim and can still overrule it.
        return false;
    }

private:
    QList<QWidget*> m_edits;
};

} // namespace

// A line edit takes Ctrl+E, Ctrl+A... as cursor keys; the menus' shortcuts
// must reach the menus whichever control has the focus.
void TestInterchangeCommands::menuShortcutsWinOverTheFocusedControl_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    // Three controls with four commands each give 12 rows, named like "Ctrl+E, cmbWeather". The
    // controls are of different kinds, since a drop-down passes keys on differently from a plain
    // edit box.
    for (const char* focus : {"txtSiteName", "cmbWeather", "txtDiveNumber"}) {
        for (const auto& [action, keys] :
             {std::pair{"mnuImportDives", "Ctrl+I"}, std::pair{"mnuExportDives", "Ctrl+E"},
              std::pair{"mnuDiveList", "Ctrl+L"}, std::pair{"mnuPrint", "Ctrl+P"}})
            QTest::addRow("%s, %s", keys, focus) << focus << action << keys;
    }
}

// Sends the real key to the focused control and counts the shortcut events that reach the action.
// The window has to be shown, exposed and active first, because focus and shortcuts depend on the
// active window.
void TestInterchangeCommands::menuShortcutsWinOverTheFocusedControl()
{
    QFETCH(QString, focus);
    QFETCH(QString, action);
    QFETCH(QString, keys);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // Looked up by the name in the data row. A build without the entry skips the row and does not
    // fail it.
    QAction* command = window->findChild<QAction*>(action);
    if (!command)
        QSKIP("this build has no such menu entry");
    QCOMPARE(command->shortcut(), QKeySequence(keys));
    auto* control = window->findChild<QWidget*>(focus);
    QVERIFY(control);
    control->setFocus();
    // Focus may settle only after events have been handled, so this waits for it. A control with a
    // focus proxy hands the focus on, and then the proxy is the widget to expect.
    QTRY_COMPARE(QApplication::focusWidget(),
                 control->focusProxy() ? control->focusProxy() : control);
    // Stays empty for a drop-down, which is no QLineEdit; the comparison at the end is left out
    // for it in the same way.
    const QString before
        = qobject_cast<QLineEdit*>(control) ? qobject_cast<QLineEdit*>(control)->text() : QString();
    // Installed only now, after the window has set up its own filters, and ahead of the key press.
    // Both helpers are destroyed before the window, as they are declared after it.
    LinuxDesktopKeys desktop(window.get());
    ShortcutCatcher catcher(command);
    const QKeySequence sequence(keys);
    // The key goes to the widget that really has the focus, which may be the proxy and not the
    // control. Each sequence in the data is a single key combination, so its first entry is the
    // whole of it.
    QTest::keyClick(QApplication::focusWidget(), sequence[0].key(),
                    sequence[0].keyboardModifiers());
    // A count of 0 would mean that the control kept the key for itself, and more than 1 that a
    // single press was delivered twice.
    QCOMPARE(catcher.caught, 1);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QCOMPARE(edit->text(), before);
}

// Dates that read more than one way are asked, with the first dives as
// they will be read; the answer is what is stored.
void TestInterchangeCommands::ambiguousDatesAreAskedWithAPreview()
{
    AppFixture fixture;
    // Created without dives, so the date column later holds what the imports brought and nothing
    // else.
    TestLogbook::create(fixture.logbookPath());
    auto window = fixture.startWindow();
    const QString file = fixture.programFolder() + QStringLiteral("/list.csv");
    InterchangeFixture::writeFile(file, "Nr,Date,Depth (m)\n1,10/1/13,18\n2,11/1/13,16\n");
    m_answer = file;
    QStringList offered;
    QStringList preview;
    {
        // Collects the choices from whatever drop-downs the dialog has, so the check does not
        // depend on a control's name. The preview is read after choose(), because its lines show
        // the dates as read in the chosen order.
        const InterchangeDialogs::DateOrderStandInForTesting dayFirst([&](DateOrderDialog& dialog) {
            for (auto* box : dialog.findChildren<QComboBox*>())
                for (int i = 0; i < box->count(); ++i)
                    offered << box->itemText(i);
            dialog.choose(DateOrder::Dmy);
            preview = dialog.previewLines();
            return true;
        });
        window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    }
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    // 10/1/13 can be read with the day, the month or the year first, as 10 January 2013, 1 October
    // 2013 or 13 January 2010, and there are three choices to match.
    QCOMPARE(offered.size(), 3);
    QVERIFY(offered.contains(QStringLiteral("day/month/year")));
    QCOMPARE(preview.size(), 2);
    QVERIFY2(preview[1].startsWith(QLatin1String("Dive 2 in the file: 11/1/13 is ")),
             qPrintable(preview[1]));
    // Day first turns 11/1/13 into 11 January 2013. The expected text is formed with the default
    // locale, so the test does not depend on the language of the machine.
    QVERIFY(preview[1].contains(QLocale().toString(QDate(2013, 1, 11), QLocale::LongFormat)));
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Date"),
             QVariantList({"2013-01-10", "2013-01-11"}));
    QCOMPARE(m_summaries, QStringList{"Imported 2 dives"});

    // Cancelled: nothing is imported.
    {
        const InterchangeDialogs::DateOrderStandInForTesting cancel(
            [](DateOrderDialog&) { return false; });
        // New numbers and dates, so that these dives could not be passed over as already stored.
        // Only the cancelled question keeps the count at 2.
        InterchangeFixture::writeFile(file, "Nr,Date,Depth (m)\n3,10/2/13,18\n4,11/2/13,16\n");
        window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    }
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Date").size(), 2);

    // Dates that read one way only are not asked about.
    bool asked = false;
    {
        // The assignment is also the return value: if the question did come, it would be answered
        // with yes and noted in asked, and the check below would fail.
        const InterchangeDialogs::DateOrderStandInForTesting ask(
            [&](DateOrderDialog&) { return asked = true; });
        // 25 cannot be a month and the year has four digits, which leaves day, month, year as the
        // one reading.
        InterchangeFixture::writeFile(file, "Nr,Date,Depth (m)\n5,25/12/2013,18\n");
        window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    }
    QVERIFY(!asked);
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Date").last(), QVariant("2013-12-25"));
}

// Another logbook through File > Import: its new dives come over as they
// are stored, the ones already here are counted, and the summary says so.
void TestInterchangeCommands::mergesAnotherLogbook()
{
    const QList<QVariantMap> shared
        = {{{"Dive Number", 1.0}, {"Date", "2021-07-10"}, {"Depth", 21.4}, {"Time (TBT)", 47.0}},
           {{"Dive Number", 2.0}, {"Date", "2021-07-11"}, {"Depth", 16.8}, {"Time (TBT)", 52.0}}};
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), shared);
    auto window = fixture.startWindow();
    const QString other = fixture.programFolder() + QStringLiteral("/friend.mdb");
    QList<QVariantMap> rows = shared;
    rows.append({{"Dive Number", 3.0},
                 {"Date", "2021-07-12"},
                 {"Depth", 28.9},
                 {"Time (TBT)", 38.0},
                 {"Site Name", "Ras Mohammed"},
                 {"Memo", "Napoleon wrasse at the drop-off"},
                 {"Dive Proffile", QByteArray("0 0\n12 28.9\n38 0\n")}});
    TestLogbook::create(other, rows);
    // Taken after the file is written and before the import, to show that merging leaves the
    // source file unchanged byte for byte.
    const QByteArray otherBefore = InterchangeFixture::fileBytes(other);
    m_answer = other;

    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();

    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_summaries, QStringList{"Imported 1 dive; 2 already in the logbook"});
    const auto merged = InterchangeFixture::rows(fixture.logbookPath());
    QCOMPARE(merged.size(), 3);
    // The whole row is compared, profile bytes and memo included, so a field that was dropped or
    // converted on the way would show.
    QCOMPARE(merged.last(), InterchangeFixture::rows(other).last());
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Ras Mohammed"));
    QCOMPARE(InterchangeFixture::fileBytes(other), otherBefore);

    // The logbook open here, chosen by mistake: refused, nothing changes.
    const QByteArray before = InterchangeFixture::fileBytes(fixture.logbookPath());
    // The second part asks the same window to import its own file. The bytes are taken after the
    // merge above, since that is the state the refusal has to keep.
    m_answer = fixture.logbookPath();
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(QLatin1String("is the logbook open here")),
             qPrintable(fixture.errors.first().second));
    QCOMPARE(InterchangeFixture::fileBytes(fixture.logbookPath()), before);
}

// A row fills either sql or bytes, and the test decides by which one is empty. The archive row
// gives its length, 35, because the data contains zero bytes that would otherwise end it early: 30
// for the fixed header and 5 for the name "1.xml". Its literal is split before the name because
// the digit 1 would otherwise join the octal escape \0 in front of it.
void TestInterchangeCommands::refusedDatabasesAndArchives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("sql"); // a database made of these statements
    QTest::addColumn<QByteArray>("bytes"); // else a file of these bytes
    QTest::addColumn<QString>("cause");
    QTest::newRow("another program's database")
        << "contacts.db" << QByteArray("CREATE TABLE People (Name TEXT);") << QByteArray()
        << "not one of Suunto Dive Manager, Diving Log or Orvane";
    QTest::newRow("Dive Manager without its columns")
        << "dm.db" << QByteArray("CREATE TABLE Dive (DiveId INTEGER, ProfileBlob BLOB);")
        << QByteArray() << "has no column StartTime, Duration, MaxDepth, SampleInterval";
    // A zip archive whose one entry is cut off after its header.
    QTest::newRow("damaged divelogs.de archive")
        << "export.DLD" << QByteArray()
        << QByteArray("PK\x03\x04\x14\0\0\0\x08\0\0\0\0\0\0\0\0\0\xff\0\0\0\xff\0\0\0"
                      "\x05\0\0\0"
                      "1.xml",
                      35)
        << "The divelogs.de file";
}

// What cannot be read reaches the diver with its cause; the window goes on
// with the logbook as it was.
void TestInterchangeCommands::refusedDatabasesAndArchives()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    const QString file = fixture.programFolder() + u'/' + name;
    if (!sql.isEmpty()) {
        sqlite3* db = nullptr;
        // Opening a name that does not exist creates the file, so the statements start from an
        // empty database.
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the import, so that the command meets a finished file which nothing else
        // holds open.
        sqlite3_close(db);
    } else {
        InterchangeFixture::writeFile(file, bytes);
    }
    const QByteArray before = InterchangeFixture::fileBytes(fixture.logbookPath());
    m_answer = file;
    window->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(cause),
             qPrintable(fixture.errors.first().second));
    QVERIFY(m_summaries.isEmpty());
    QCOMPARE(InterchangeFixture::fileBytes(fixture.logbookPath()), before);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
}

namespace {

// A watch's activity folder: three dives (one in a subfolder), a run, a
// settings file and a file cut short in copying.
QString watchFolder(const QString& under)
{
    const QString folder = under + QStringLiteral("/GARMIN");
    // Creates the folders in between as well, so Activity exists for the files written straight
    // into it.
    QDir().mkpath(folder + QStringLiteral("/Activity/2024"));
    FitFixture::Dive dive;
    dive.number = 31;
    InterchangeFixture::writeFile(folder + QStringLiteral("/Activity/dive31.fit"),
                                  FitFixture::file(dive));
    // The same object is changed and written again, so dive 32 keeps whatever is not set here. It
    // starts three hours after dive 31 and has its own depths, with 9.1 m as the deepest.
    dive.number = 32;
    dive.startUtc = dive.startUtc.addSecs(3 * 3600);
    dive.depths = {{0, 1.0}, {30, 8.6}, {300, 9.1}, {600, 0.5}};
    InterchangeFixture::writeFile(folder + QStringLiteral("/Activity/2024/dive32.fit"),
                                  FitFixture::file(dive));
    dive.number = 33;
    // Number 33 keeps the depths of dive 32 and moves only the start by a day. The same maximum of
    // 9.1 m must therefore not make it pass for the dive before.
    dive.startUtc = dive.startUtc.addDays(1);
    const QByteArray third = FitFixture::file(dive);
    InterchangeFixture::writeFile(folder + QStringLiteral("/Activity/dive33.fit"), third);
    // The first half of dive 33's bytes. Its header still promises the full length, which is how
    // the damage is noticed.
    InterchangeFixture::writeFile(folder + QStringLiteral("/Activity/broken.fit"),
                                  third.left(third.size() / 2));
    // A fresh object, so nothing of the dives carries over. The summary is expected to list this
    // run as skipped, with its date and a time of 09:00 for the 06:00 UTC set here.
    FitFixture::Dive run;
    run.sport = 1;
    run.startUtc = QDateTime(QDate(2024, 3, 11), QTime(6, 0), Qt::UTC);
    InterchangeFixture::writeFile(folder + QStringLiteral("/Activity/run.fit"),
                                  FitFixture::file(run));
    InterchangeFixture::writeFile(folder + QStringLiteral("/Settings.txt"), "units=metric\n");
    return folder;
}

} // namespace

// File > Import from folder on a watch's folder: every dive once, the rest
// named; the second time nothing comes in.
void TestInterchangeCommands::folderImportTakesEachDiveOnce()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    window->dlgCommonDialog().setDialogTitle(QStringLiteral("Open Database"));
    window->dlgCommonDialog().setFilter(QStringLiteral("Database files (*.mdb)|*.mdb"));
    const QString folder = watchFolder(fixture.programFolder());
    QAction* action = window->findChild<QAction*>(QStringLiteral("mnuImportFolder"));

    // This command asks through the shared dialog, so the answer is queued on the fixture and
    // m_answer plays no part. One answer is queued for each trigger.
    fixture.dialogs().acceptFile(folder);
    action->trigger();
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QCOMPARE(fixture.dialogs().shown().first().kind, CommonDialog::Kind::Folder);
    QCOMPARE(fixture.dialogs().shown().first().title, QStringLiteral("Import from folder"));
    QCOMPARE(m_summaries.size(), 1);
    const QString first = m_summaries.first();
    QVERIFY2(first.startsWith(QStringLiteral("Imported 3 dives; 1 file that is no dive log passed "
                                             "over; 1 file could not be read (Activity/broken.fit: "
                                             "The FIT file is damaged: its header promises")),
             qPrintable(first));
    QVERIFY2(
        first.contains(QStringLiteral("1 activity that is not a dive skipped (Activity/run.fit: "
                                      "a running activity of 2024-03-11 09:00)")),
        qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("dive 32: temperatures along the profile")),
             qPrintable(first));
    // The new dives are stored as 31, 32, 33, although dive 32 lies in a subfolder and the others
    // do not.
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number"),
             QVariantList({1.0, 2.0, 31.0, 32.0, 33.0}));
    // mid(2) leaves out the two dives that were there before. The rest are the greatest depths of
    // dives 31, 32 and 33.
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Depth").mid(2),
             QVariantList({17.35, 9.1, 9.1}));
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("31"));
    // The shared dialog is left as the other commands set it.
    QCOMPARE(window->dlgCommonDialog().DialogTitle(), QStringLiteral("Open Database"));
    QCOMPARE(window->dlgCommonDialog().Filter(), QStringLiteral("Database files (*.mdb)|*.mdb"));

    // The second round finds the same three dives and adds none, so the table stays at 2 + 3 = 5
    // rows. The file that is no dive log is still reported.
    fixture.dialogs().acceptFile(folder);
    action->trigger();
    QCOMPARE(m_summaries.size(), 2);
    QVERIFY2(m_summaries.last().startsWith(QStringLiteral("Imported 0 dives; 3 already in the "
                                                          "logbook; 1 file that is no dive log")),
             qPrintable(m_summaries.last()));
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Dive Number").size(), 5);
}

// Cancelling in the folder dialog ends the command without a summary or an error. This differs
// from cancelling an import under way, which does report that nothing was imported.
void TestInterchangeCommands::cancelledFolderDialogChangesNothing()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    const QByteArray before = InterchangeFixture::fileBytes(fixture.logbookPath());
    fixture.dialogs().cancel();
    window->findChild<QAction*>(QStringLiteral("mnuImportFolder"))->trigger();
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QVERIFY(m_summaries.isEmpty());
    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(InterchangeFixture::fileBytes(fixture.logbookPath()), before);
}

// A folder of the real files of a watch, a vendor app and DL7 (linked to
// where they lie, read in place) beside a note of the diver's.
void TestInterchangeCommands::folderOfRealFilesImportsOnce()
{
    const QString samples = InterchangeFixture::samplesFolder();
    if (samples.isEmpty())
        QSKIP("the folder of real files from other programs (../shared/interop-samples) is "
              "absent");
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    const QString folder = fixture.programFolder() + QStringLiteral("/export");
    QDir().mkpath(folder);
    // The links have to succeed before the import runs, or the counts below would fail without
    // saying why.
    for (const char* name : {"garmin_2023-08-17-08-51-59.fit", "suunto_ocean_air.json", "DL7.zxu"})
        QVERIFY(QFile::link(QDir(samples).filePath(QString::fromLatin1(name)),
                            QDir(folder).filePath(QString::fromLatin1(name))));
    InterchangeFixture::writeFile(folder + QStringLiteral("/notes.txt"), "Dahab, March\n");
    QAction* action = window->findChild<QAction*>(QStringLiteral("mnuImportFolder"));

    fixture.dialogs().acceptFile(folder);
    action->trigger();
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(m_summaries.size(), 1);
    QVERIFY2(m_summaries.first().startsWith(QStringLiteral("Imported 5 dives;")),
             qPrintable(m_summaries.first()));
    QVERIFY2(
        m_summaries.first().contains(QStringLiteral("; 1 file that is no dive log passed over;")),
        qPrintable(m_summaries.first()));
    QVERIFY2(m_summaries.first().contains(QStringLiteral("dive 11: deco model settings")),
             qPrintable(m_summaries.first()));
    QVERIFY2(!m_summaries.first().contains(QStringLiteral("could not be read")),
             qPrintable(m_summaries.first()));
    const QVariantList depths = AppFixture::column(fixture.logbookPath(), "Depth");
    QCOMPARE(depths.size(), 6);
    // Looks for a depth anywhere in the column, so the check does not depend on the order in which
    // the files are read. A centimetre of difference is allowed.
    const auto holds = [&depths](double metres) {
        return std::any_of(depths.cbegin(), depths.cend(), [metres](const QVariant& d) {
            return qAbs(d.toDouble() - metres) < 0.01;
        });
    };
    QVERIFY(holds(51.765)); // the watch's dive
    QVERIFY(holds(23.4)); // the app's

    fixture.dialogs().acceptFile(folder);
    action->trigger();
    QVERIFY2(m_summaries.last().startsWith(QStringLiteral("Imported 0 dives; 5 already in the "
                                                          "logbook")),
             qPrintable(m_summaries.last()));
    QCOMPARE(AppFixture::column(fixture.logbookPath(), "Depth").size(), 6);
}

// Makes a main() with a full QApplication, which the window and its controls need. The include
// below it is required because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestInterchangeCommands)
#include "tst_commands.moc"
