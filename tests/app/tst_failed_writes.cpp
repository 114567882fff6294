/*
 * Brings about writes that cannot succeed on a real window and checks what the diver is told, what
 * the boxes still show and what the logbook file holds. The data-driven test moves to dive 2, sets
 * up one cause of failure, types a value, clicks a back button, then takes the cause away and
 * clicks again. The other two tests cover a Save into a folder that does not exist and a table
 * without some of the columns. In each of them the logbook has to be in place before
 * startWindow(), and the file is read back through AppFixture, independently of the window's
 * boxes.
 */
#include "AppFixture.h"

#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "ScratchDisk.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace {

// Holds the logbook's write lock from another connection, as another
// program in the middle of a write would.
class ForeignWriter
{
public:
    // The lock lasts as long as the object, so a test decides by its lifetime when other writers
    // are shut out.
    explicit ForeignWriter(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        // The window's backup may be reading the file just then.
        sqlite3_busy_timeout(m_db, 30000);
        // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
        // statement. Without the lock the "locked" rows would prove nothing, so failing to get it
        // ends the test program.
        if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("no lock: %s", sqlite3_errmsg(m_db));
    }
    ~ForeignWriter()
    {
        // Nothing was written inside the transaction, so the rollback only gives up the lock.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// Any text but "<<" gives the "<" button; the data rows pass just these two.
QPushButton* backButton(frmOrvane& window, const QString& which)
{
    return which == QStringLiteral("<<") ? window.ui()->cmdMoveFirst : window.ui()->cmdMoveBack;
}

} // namespace

// Writes that fail are said, and what the diver typed stays: the back
// buttons, Save, and a logbook whose table lacks fields the window shows.
class TestFailedWrites : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs a slot ending in _data first, then the slot of the same name without the ending
    // once for each row it added.
    void backButtonsSayAFailedWrite_data();
    void backButtonsSayAFailedWrite();
    void failedSaveStaysOnTheDive();
    void missingColumnsAreSaidAndTakeNoTyping();
};

// Two buttons and three causes make six rows, with names such as "<<, disk full". Streaming a
// const char* into a row stores a QString, which is why the columns are declared as QString.
void TestFailedWrites::backButtonsSayAFailedWrite_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("cause");
    for (const char* which : {"<", "<<"}) {
        for (const char* cause : {"locked", "not a number", "disk full"})
            QTest::addRow("%s, %s", which, cause) << which << cause;
    }
}

void TestFailedWrites::backButtonsSayAFailedWrite()
{
    QFETCH(QString, button);
    QFETCH(QString, cause);

    AppFixture fixture;
    // Declared ahead of the window and so destroyed after it: the window goes first, while the
    // disk its logbook is on is still there.
    std::unique_ptr<ScratchDisk> disk;
    QString path = fixture.logbookPath();
    if (cause == QStringLiteral("disk full")) {
        disk = std::make_unique<ScratchDisk>(256 * 1024);
        if (!disk->canFill())
            QSKIP("a full disk needs a small file system of its own (run as root)");
        path = disk->folder() + QStringLiteral("/orvane.mdb");
        // The logbook is now outside the fixture's default place, so the setting has to name it
        // before the window starts.
        fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);
    }
    TestLogbook::create(path, TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    // From dive 2 of three, both "<" and "<<" lead to dive 1, so one set of checks serves both
    // buttons.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("2"));
    // Anything said during start-up is dropped, so a notice found later comes from the failed
    // write.
    window->clearNotice();

    QLineEdit* box = window->ui()->txtSiteName;
    QString typed = QStringLiteral("Blue Hole");
    std::unique_ptr<ForeignWriter> writer;
    if (cause == QStringLiteral("locked")) {
        // Taken only after the window has started and moved, as those steps need the logbook
        // themselves.
        writer = std::make_unique<ForeignWriter>(path);
    } else if (cause == QStringLiteral("not a number")) {
        box = window->ui()->txtDepth;
        typed = QStringLiteral("deep");
    } else {
        // The long text makes the row grow, so that storing it needs space the filled disk no
        // longer has.
        typed = QString(4000, QLatin1Char('x'));
        disk->fill();
    }
    box->clear();
    // Key presses mark the box as typed in, as a diver would, but only for the first 40
    // characters; setText() then puts in the whole value. Of the 4000 characters, 3960 are thus
    // spared a key event each, while "deep" is typed whole.
    QTest::keyClicks(box, typed.left(40));
    box->setText(typed);

    QTest::mouseClick(backButton(*window, button), Qt::LeftButton);

    // Said, with its cause; nothing moved, and the typed value waits.
    const QString notice = window->notice();
    QVERIFY2(!notice.isEmpty(), "nothing was said");
    // A word the notice must hold for each cause. For a bad number it is the typed value itself,
    // "deep". Case is ignored, and "lock" matches "locked" too.
    const QMap<QString, QString> causeText{{QStringLiteral("locked"), QStringLiteral("lock")},
                                           {QStringLiteral("not a number"), typed},
                                           {QStringLiteral("disk full"), QStringLiteral("space")}};
    QVERIFY2(notice.contains(causeText.value(cause), Qt::CaseInsensitive), qPrintable(notice));
    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("2"));
    QCOMPARE(box->text(), typed);
    // Gives up the lock before the file is read and the button is clicked again; for the other
    // causes the pointer is empty and this does nothing.
    writer.reset();
    QCOMPARE(AppFixture::value(path, 2, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Site 2")));

    // Once the cause is gone, the same button writes and moves.
    if (cause == QStringLiteral("not a number"))
        box->setText(QStringLiteral("18"));
    if (cause == QStringLiteral("disk full"))
        QFile::remove(disk->folder() + QStringLiteral("/filler"));
    // The site name is not typed again: the second click has to write the text that stayed in the
    // box after the first one failed.
    QTest::mouseClick(backButton(*window, button), Qt::LeftButton);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
    if (cause == QStringLiteral("not a number"))
        QCOMPARE(AppFixture::value(path, 2, QStringLiteral("Depth")), QVariant(18.0));
    else
        QCOMPARE(AppFixture::value(path, 2, QStringLiteral("Site Name")), QVariant(typed));
}

void TestFailedWrites::failedSaveStaysOnTheDive()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(4));
    auto window = fixture.startWindow();
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("3"));

    // The answer is set before the menu is triggered, because the file dialog is asked for during
    // trigger(). The folder in the path was never made, so no copy can be created there.
    fixture.dialogs().acceptFile(fixture.programFolder() + QStringLiteral("/no folder/copy.mdb"));
    window->ui()->mnuSaveFile->trigger();

    QCOMPARE(fixture.errors.size(), 1);
    // A failed Save must not switch the window to the new path, or later edits would go to a file
    // that does not exist.
    QCOMPARE(window->orvaneData().DatabaseName(), fixture.logbookPath());
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("3"));
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Site 3"));
}

void TestFailedWrites::missingColumnsAreSaidAndTakeNoTyping()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    // A logbook already at this path would make CREATE TABLE fail on the existing table.
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // An older logbook without the weather and location fields.
    sqlite3_exec(db,
                 "CREATE TABLE \"Orvane Fields Table\" (\"Dive Number\" REAL, \"Date\" TEXT, "
                 "\"Dive Buddy\" TEXT, \"Site Name\" TEXT, \"Outside Temperature\" REAL, "
                 "\"Water\" TEXT, \"Water Temperature\" REAL, \"Surface\" TEXT, \"Surf\" TEXT, "
                 "\"Current\" TEXT, \"Depth\" REAL, \"Time (TBT)\" REAL, \"Surface interval\" "
                 "REAL, \"Link to Pictures\" TEXT, \"Memo\" TEXT, \"Dive Proffile\" BLOB);"
                 "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Site Name\") "
                 "VALUES (1, 'Site 1');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto window = fixture.startWindow();
    // Tried repeatedly, since the notice may come only once the event loop runs after start-up.
    // The next check does not wait: both columns have to be named in the same notice.
    QTRY_VERIFY(window->notice().contains(QStringLiteral("\"Location\"")));
    QVERIFY2(window->notice().contains(QStringLiteral("\"Weather\"")),
             qPrintable(window->notice()));
    QVERIFY(window->ui()->txtLocation->isReadOnly());
    // The order of the conditions matters: lineEdit() is null for a combo box that is not
    // editable, so isEditable() is asked first.
    QVERIFY(!window->ui()->cmbWeather->isEnabled() || !window->ui()->cmbWeather->isEditable()
            || window->ui()->cmbWeather->lineEdit()->isReadOnly());
    QVERIFY(!window->ui()->txtSiteName->isReadOnly());

    // Typing goes to the fields that are there; exit loses nothing and says
    // nothing.
    window->ui()->txtSiteName->setText(QStringLiteral("Typed"));
    // Sent as key presses because a read-only box refuses those, whereas setText() would fill it
    // all the same.
    QTest::keyClicks(window->ui()->txtLocation, QStringLiteral("Nowhere"));
    QVERIFY(window->ui()->txtLocation->text().isEmpty());
    window->mnuExit_Click(11);
    // The message may be built even when the check holds; value(0) gives an empty pair for an
    // empty list, where at(0) would be out of range.
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(AppFixture::value(path, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Typed")));
}

QTEST_MAIN(TestFailedWrites)
#include "tst_failed_writes.moc"
