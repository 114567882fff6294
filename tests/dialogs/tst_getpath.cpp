/*
 * Drives the chooser window through its real widgets: a test opens one over a temporary folder
 * tree, works its list, drive box and buttons, then compares the text handed to the callback, the
 * stored HTMLPath setting or the reported errors. The folder list is expected to start in the
 * process's current folder, so setup makes the temporary tree current and cleanup restores the old
 * one. The chooser is held in a QPointer, which turns null when the window is deleted, so tests
 * can check for that too.
 */
#include "DialogsFixture.h"
#include "FolderList.h"
#include "TestConfig.h"
#include "TestGroup.h"
#include "frmGetPath.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using orvane::FolderList;
using orvane::frmGetPath;

class HtmlPathChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void okHandsOverTheFolder_data();
    void okHandsOverTheFolder();
    void cancelChangesNothing();
    void doubleClickOpensASingleClickOnlyHighlights();
    void folderThatCannotBeReadIsReported();
    void driveThatCannotBeReadIsReported();

private:
    // Opens a chooser; OK hands its text to m_htmlPath.
    QPointer<frmGetPath> openChooser()
    {
        // m_window is the parent, so a chooser that is still alive at the end of a test is
        // destroyed when cleanup resets that window.
        auto* chooser
            = new frmGetPath([this](const QString& path) { m_htmlPath = path; }, m_window.get());
        chooser->show();
        return chooser;
    }
    QListWidgetItem* item(FolderList* list, const QString& text)
    {
        // Null means that no row has exactly this text; tests use that to show that a folder is
        // not listed.
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void clickItem(FolderList* list, QListWidgetItem* target, bool twice)
    {
        // The rectangle is in viewport coordinates, so the clicks must go to the viewport and not
        // to the list itself. The point is taken once, before the first click.
        const QPoint at = list->visualItemRect(target).center();
        // A widget double-click in QTest is the second click only.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    QVariant storedHtmlPath() const
    {
        return DialogsFixture::storedSetting(QStringLiteral("HTMLPath"), QStringLiteral("S"));
    }
    // Objects released with deleteLater normally wait for the event loop. This delivers those
    // deletions at once, for all objects, so a QPointer can be checked on the next line.
    void waitForDeletion() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TestConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // The current folder belongs to the whole process, so it is saved here and put back after each
    // test.
    QString m_previousFolder;
    QString m_htmlPath;
};

void HtmlPathChooserTest::init()
{
    m_config = std::make_unique<TestConfig>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The order matters: mkdir does not create parents, so beta must exist before beta/inner.
    for (const char* name : {"alpha", "beta", "beta/inner"})
        QVERIFY(QDir(m_dir->path()).mkdir(QString::fromLatin1(name)));
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_window = std::make_unique<QWidget>();
    m_htmlPath = QStringLiteral("unchanged");
}

void HtmlPathChooserTest::cleanup()
{
    // The window goes first, taking an open chooser with it while the settings and folder still
    // exist. The current folder is then left before it is removed, since some systems refuse to
    // delete a folder in use.
    m_window.reset();
    QDir::setCurrent(m_previousFolder);
    m_dir.reset();
    m_config.reset();
}

void HtmlPathChooserTest::okHandsOverTheFolder_data()
{
    QTest::addColumn<QString>("folder"); // "" leaves the list where it started
    QTest::addColumn<QString>("expected");
    // An empty expected value is filled in by the test, because Qt Test calls this function before
    // init has made the temporary folder.
    QTest::newRow("untouched: the current folder") << QString() << QString();
    QTest::newRow("root gives two separators") << "/"
                                               << "//";
}

void HtmlPathChooserTest::okHandsOverTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    // The result is the folder plus one separator: /tmp/x gives /tmp/x/, and by the same rule the
    // root / gives //.
    if (expected.isEmpty())
        expected = QDir::currentPath() + QLatin1Char('/');

    QPointer<frmGetPath> chooser = openChooser();
    if (!folder.isEmpty())
        chooser->Dir1()->setPath(folder);
    QTest::mouseClick(chooser->cmdSetHTMLPathOk(), Qt::LeftButton);

    QCOMPARE(m_htmlPath, expected);
    QCOMPARE(storedHtmlPath(), QVariant(expected));
    // The chooser is still pending deletion after the click, so the deletion is forced before the
    // pointer is checked.
    waitForDeletion();
    QVERIFY(chooser.isNull());
}

void HtmlPathChooserTest::cancelChangesNothing()
{
    DialogsFixture::storeSetting(QStringLiteral("HTMLPath"), QStringLiteral("S"),
                                 QStringLiteral("/old/"));
    QPointer<frmGetPath> chooser = openChooser();
    // Moving the list first gives the chooser a new path, so a Cancel that handed it over or
    // stored it would fail the comparisons below.
    chooser->Dir1()->setPath(m_dir->filePath(QStringLiteral("alpha")));
    QTest::mouseClick(chooser->cmdSetHTMLPathCancel(), Qt::LeftButton);

    QCOMPARE(m_htmlPath, QStringLiteral("unchanged"));
    QCOMPARE(storedHtmlPath(), QVariant(QStringLiteral("/old/")));
    waitForDeletion();
    QVERIFY(chooser.isNull());
}

void HtmlPathChooserTest::doubleClickOpensASingleClickOnlyHighlights()
{
    QPointer<frmGetPath> chooser = openChooser();
    FolderList* list = chooser->Dir1();
    QCOMPARE(list->Path(), m_dir->path());

    QListWidgetItem* beta = item(list, QStringLiteral("beta"));
    QVERIFY(beta);
    clickItem(list, beta, false);
    QCOMPARE(list->currentItem(), beta);
    QCOMPARE(list->Path(), m_dir->path());

    clickItem(list, beta, true);
    QCOMPARE(list->Path(), m_dir->filePath(QStringLiteral("beta")));
    QVERIFY(item(list, QStringLiteral("inner")));
    QVERIFY(!item(list, QStringLiteral("alpha")));

    // The row is looked up again after each move because the list then shows another folder's
    // entries.
    clickItem(list, item(list, QStringLiteral("..")), true);
    QCOMPARE(list->Path(), m_dir->path());

    QTest::mouseClick(chooser->cmdSetHTMLPathOk(), Qt::LeftButton);
    QCOMPARE(m_htmlPath, m_dir->path() + QLatin1Char('/'));
}

void HtmlPathChooserTest::folderThatCannotBeReadIsReported()
{
    ReportedErrors reported;
    QPointer<frmGetPath> chooser = openChooser();
    FolderList* list = chooser->Dir1();
    // The folder is removed after the list was filled, so its row can still be clicked although
    // nothing is behind it.
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("alpha")));

    clickItem(list, item(list, QStringLiteral("alpha")), true);
    QCOMPARE(reported.numbers(), QList<int>{FolderList::ErrPathNotFound});
    QCOMPARE(list->Path(), m_dir->path());

    // The chooser stays usable.
    clickItem(list, item(list, QStringLiteral("beta")), true);
    QCOMPARE(list->Path(), m_dir->filePath(QStringLiteral("beta")));
    QCOMPARE(reported.all().size(), 1);
    chooser->close();
}

void HtmlPathChooserTest::driveThatCannotBeReadIsReported()
{
    ReportedErrors reported;
    QPointer<frmGetPath> chooser = openChooser();
    QComboBox* drives = chooser->Drive1();
    // An empty combo box selects the first item added to it, so without this check the addItem
    // below could already change the drive.
    QVERIFY(drives->count() > 0);
    const QString shownDrive = drives->currentText();

    drives->addItem(QStringLiteral("/no/such/drive"));
    // Changing the index emits the signal synchronously, so the error has been reported and the
    // old drive restored when this call returns.
    drives->setCurrentIndex(drives->count() - 1);

    QCOMPARE(reported.numbers(), QList<int>{FolderList::ErrPathNotFound});
    QCOMPARE(chooser->Dir1()->Path(), m_dir->path());
    QCOMPARE(drives->currentText(), shownDrive);

    // Choosing a drive that can be read moves the folder list to its root.
    drives->setCurrentIndex(drives->findText(QStringLiteral("/")));
    // If / was already the shown drive, the index does not change, no signal is sent and the list
    // stays in the temporary folder.
    if (shownDrive != QLatin1String("/"))
        QCOMPARE(chooser->Dir1()->Path(), QStringLiteral("/"));
    QCOMPARE(reported.all().size(), 1);
    chooser->close();
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
ORVANE_TEST_MAIN(HtmlPathChooserTest)
#include "tst_getpath.moc"
