/*
 * Checks how the memo window loads, edits and saves the Memo field of the row that the
 * DataControl's recordset stands on. OpenMemo blocks while the window is up, so a test queues its
 * typing and clicks through openMemo and looks at the outcome after the call returns. Saved values
 * are read straight from the logbook with rawMemo, so a pass does not depend on what the window
 * shows. Each test gets a new logbook and control, and moves the cursor or closes the database
 * where the case needs it.
 */
#include "DataControl.h"
#include "DialogsFixture.h"
#include "RuntimeError.h"
#include "StoreFixture.h"
#include "TestGroup.h"
#include "frmMemo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace orvane;

class MemoWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheStoredMemo_data();
    void opensWithTheStoredMemo();
    void closeStoresTheTextAtOnce_data();
    void closeStoresTheTextAtOnce();
    void closeCommitsBeforeTheCursorMoves();
    void leavingWithoutCloseKeepsTheStoredMemo_data();
    void leavingWithoutCloseKeepsTheStoredMemo();
    void storeErrorsComeOutOfOpenMemo_data();
    void storeErrorsComeOutOfOpenMemo();
    void closeReportsAStoreErrorAndStaysOpen();
    void windowGoneLeavesTheStoreWorking();

private:
    // Opens the memo and runs `whileShown` once the window is up; the
    // callback must close it.
    void openMemo(frmMemo& memo, const std::function<void()>& whileShown)
    {
        // A zero timer fires only when an event loop runs, here the one inside OpenMemo, so the
        // callback finds the window already up. Callbacks capture locals by reference, which works
        // because openMemo returns only after they have run.
        QTimer::singleShot(0, this, whileShown);
        memo.OpenMemo();
    }
    StoreFixture::RawValue rawMemo(qint64 rowId) const
    {
        // The raw value carries its storage type, which lets a test tell an empty text from a
        // null.
        return StoreFixture::rawValue(m_logbook, rowId, QStringLiteral("Memo"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataControl> m_data;
    std::unique_ptr<QWidget> m_window;
    // The control and the raw helpers are given this same name, so both work on one logbook.
    QString m_logbook;
};

void MemoWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_logbook = StoreFixture::createLogbook(m_dir->path(), 2);
    m_data = std::make_unique<DataControl>();
    m_data->setDatabaseName(m_logbook);
    // The name must be set before Refresh, which loads the rows from that logbook.
    m_data->Refresh();
    m_window = std::make_unique<QWidget>();
}

void MemoWindowTest::cleanup()
{
    // The control is destroyed before the temporary folder, so the logbook is no longer in use
    // when its folder is deleted.
    m_window.reset();
    m_data.reset();
    m_dir.reset();
}

void MemoWindowTest::opensWithTheStoredMemo_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // Null and empty text differ in the logbook but must both show an empty box.
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("Reef wall\nTwo turtles"))
                          << QStringLiteral("Reef wall\nTwo turtles");
}

void MemoWindowTest::opensWithTheStoredMemo()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    // The control is dropped so that the raw write happens while it does not hold the logbook; the
    // new control then reads the changed row.
    m_data.reset();
    DialogsFixture::setRawValue(m_logbook, 1, QStringLiteral("Memo"), stored);
    m_data = std::make_unique<DataControl>();
    m_data->setDatabaseName(m_logbook);
    m_data->Refresh();

    frmMemo memo(*m_data, m_window.get());
    QString text;
    // Taken inside the callback, because no modal widget is active any more once the window has
    // closed.
    QWidget* modal = nullptr;
    openMemo(memo, [&] {
        text = memo.txtMemo()->toPlainText();
        modal = QApplication::activeModalWidget();
        memo.cmdCancelMemo()->click();
    });
    QCOMPARE(text, shown);
    // The memo window is modal while it is shown.
    QCOMPARE(modal, &memo);
    QVERIFY(!memo.isVisible());
}

void MemoWindowTest::closeStoresTheTextAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("text") << QStringLiteral("Saw a manta");
    QTest::newRow("empty box stores the empty text") << QString();
}

void MemoWindowTest::closeStoresTheTextAtOnce()
{
    QFETCH(QString, typed);
    // The old memo makes the empty case meaningful: a window that skipped saving an empty box
    // would leave "Old memo" behind.
    DialogsFixture::setRawValue(m_logbook, 1, QStringLiteral("Memo"), QStringLiteral("Old memo"));
    m_data->Refresh();

    frmMemo memo(*m_data, m_window.get());
    openMemo(memo, [&] {
        memo.txtMemo()->setPlainText(typed);
        memo.cmdCloseMemo()->click();
    });
    QVERIFY(!memo.isVisible());

    const StoreFixture::RawValue raw = rawMemo(1);
    // For the empty row, typed is QString(), and the logbook must hold type text with value "" and
    // not a null.
    QCOMPARE(raw.type, QStringLiteral("text"));
    QCOMPARE(raw.value.toString(), typed);

    // The marker differs from both typed values, so the check below cannot pass if the callback
    // never ran.
    QString reopened = QStringLiteral("not shown");
    openMemo(memo, [&] {
        reopened = memo.txtMemo()->toPlainText();
        memo.cmdCancelMemo()->click();
    });
    QCOMPARE(reopened, typed);
}

void MemoWindowTest::closeCommitsBeforeTheCursorMoves()
{
    frmMemo memo(*m_data, m_window.get());
    openMemo(memo, [&] {
        memo.txtMemo()->setPlainText(QStringLiteral("Night dive"));
        memo.cmdCloseMemo()->click();
    });
    // Read before the cursor moves, so the text can only have been saved by the close button.
    QCOMPARE(rawMemo(1).value.toString(), QStringLiteral("Night dive"));

    // The same window object is reused on the next row, whose memo is empty; text left over from
    // the first row would show up here.
    m_data->recordset().MoveNext();
    QString second = QStringLiteral("not shown");
    openMemo(memo, [&] {
        second = memo.txtMemo()->toPlainText();
        memo.cmdCancelMemo()->click();
    });
    QCOMPARE(second, QString());

    // Back on the first row, the window must load the saved text again.
    m_data->recordset().MovePrevious();
    QString first;
    openMemo(memo, [&] {
        first = memo.txtMemo()->toPlainText();
        memo.cmdCancelMemo()->click();
    });
    QCOMPARE(first, QStringLiteral("Night dive"));
}

void MemoWindowTest::leavingWithoutCloseKeepsTheStoredMemo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("title-bar close box") << "close box";
    QTest::newRow("Escape") << "escape";
}

// Nothing the diver typed is written, neither now nor when the cursor moves
// or the logbook closes later.
void MemoWindowTest::leavingWithoutCloseKeepsTheStoredMemo()
{
    QFETCH(QString, how);
    DialogsFixture::setRawValue(m_logbook, 1, QStringLiteral("Memo"), QStringLiteral("Keep me"));
    // The row was changed behind the control's back, so it is reloaded before the window opens.
    m_data->Refresh();

    frmMemo memo(*m_data, m_window.get());
    openMemo(memo, [&] {
        memo.txtMemo()->setPlainText(QStringLiteral("Scribble"));
        // Each data row takes one way out; the last branch sends Escape to the window itself, not
        // to the text box.
        if (how == QLatin1String("cancel"))
            memo.cmdCancelMemo()->click();
        else if (how == QLatin1String("close box"))
            memo.close();
        else
            QTest::keyClick(&memo, Qt::Key_Escape);
    });
    QVERIFY(!memo.isVisible());
    QCOMPARE(rawMemo(1).value.toString(), QStringLiteral("Keep me"));

    m_data->recordset().MoveNext();
    m_data->recordset().MovePrevious();
    m_data->Database().Close();
    // rawMemo goes by the logbook's name and not through the control, so it still works after
    // Close.
    QCOMPARE(rawMemo(1).value.toString(), QStringLiteral("Keep me"));
    QCOMPARE(rawMemo(1).type, QStringLiteral("text"));
}

void MemoWindowTest::storeErrorsComeOutOfOpenMemo_data()
{
    QTest::addColumn<bool>("logbookOpen");
    QTest::newRow("no logbook open") << false;
    QTest::newRow("no current row") << true;
}

void MemoWindowTest::storeErrorsComeOutOfOpenMemo()
{
    QFETCH(bool, logbookOpen);
    frmMemo memo(*m_data, m_window.get());
    if (logbookOpen) {
        // MoveNext from the last row leaves the cursor past the end, so there is no current memo
        // to load.
        m_data->recordset().MoveLast();
        m_data->recordset().MoveNext(); // after the last row
    } else {
        m_data->Database().Close();
    }
    // OpenMemo is called directly because it throws before any window is shown; a callback queued
    // by openMemo would stay pending and fire later.
    QVERIFY_THROWS_EXCEPTION(RuntimeError, memo.OpenMemo());
    QVERIFY(!memo.isVisible());
}

void MemoWindowTest::closeReportsAStoreErrorAndStaysOpen()
{
    ReportedErrors reported;
    frmMemo memo(*m_data, m_window.get());
    bool stillShown = false;
    openMemo(memo, [&] {
        memo.txtMemo()->setPlainText(QStringLiteral("Lost?"));
        // Closing the database under the open window makes the save fail when the close button is
        // clicked.
        m_data->Database().Close();
        memo.cmdCloseMemo()->click();
        // Sampled before Cancel, which hides the window and ends the modal loop; after openMemo
        // returns it would be too late to look.
        stillShown = memo.isVisible();
        memo.cmdCancelMemo()->click();
    });
    QVERIFY(stillShown);
    // Exactly one report: the failed save gives it, and Cancel adds none.
    QCOMPARE(reported.all().size(), 1);
}

// The window takes its binding with it; the store goes on without it.
void MemoWindowTest::windowGoneLeavesTheStoreWorking()
{
    // Created on the heap so that it can be destroyed in mid-test while the control lives on.
    // Moving and refreshing afterwards would reach a destroyed window if its binding were still
    // attached.
    auto memo = std::make_unique<frmMemo>(*m_data, m_window.get());
    memo.reset();
    m_data->recordset().MoveNext();
    m_data->Refresh();
    QVERIFY(m_data->isOpen());
}

ORVANE_TEST_MAIN(MemoWindowTest)
#include "tst_memo.moc"
