#include "AppFixture.h"
#include "SafetyFixture.h"

#include "DataControl.h"
#include "frmMemo.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include "RecordErrors.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace RecordErrors = orvane::RecordErrors;

// A second window on a logbook that the first has open: it shows the dives
// read-only, says why, refuses every write with the reason and leaves the
// file as it was, and can take the logbook over once the first lets go.
class TestReadOnlyWindow : public QObject
{
    Q_OBJECT

private slots:
    void secondWindowIsReadOnlyAndSaysWhy();
    void hardLinkReachesTheSameLock();

private:
    static QMessageBox* notice(frmOrvane& window);
    static QByteArray fileBytes(const QString& path);
};

QMessageBox* TestReadOnlyWindow::notice(frmOrvane& window)
{
    return window.findChild<QMessageBox*>(QStringLiteral("safetyNotice"));
}

QByteArray TestReadOnlyWindow::fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestReadOnlyWindow::secondWindowIsReadOnlyAndSaysWhy()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, TestLogbook::numberedDives(3));

    auto first = fixture.startWindow();
    QVERIFY(!first->orvaneData().isReadOnly());
    const QByteArray bytes = fileBytes(path);

    auto second = fixture.startWindow();
    QVERIFY(second->orvaneData().isReadOnly());
    QVERIFY(fixture.errors.isEmpty());
    QTRY_VERIFY(notice(*second) && notice(*second)->isVisible());
    QVERIFY(notice(*second)->text().contains(QStringLiteral("read-only")));
    QVERIFY(notice(*second)->text().contains(QStringLiteral("another Orvane")));
    QVERIFY(!notice(*first));

    // Every dive can be read, no field takes typing.
    QCOMPARE(second->ui()->txtSiteName->text(), QStringLiteral("Site 1"));
    for (QLineEdit* edit : second->ui()->centralwidget->findChildren<QLineEdit*>()) {
        if (!edit->parentWidget()->inherits("QComboBox"))
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
    }
    for (QComboBox* combo : second->ui()->centralwidget->findChildren<QComboBox*>())
        QVERIFY2(!combo->isEnabled(), qPrintable(combo->objectName()));

    // Commands that would write say why instead.
    QTest::mouseClick(second->ui()->cmdMoveLast, Qt::LeftButton);
    QCOMPARE(second->ui()->txtSiteName->text(), QStringLiteral("Site 3"));
    QTest::mouseClick(second->ui()->cmdMoveForward, Qt::LeftButton); // a new dive
    QTest::mouseClick(second->ui()->cmdMoveLast, Qt::LeftButton);
    QTest::mouseClick(second->ui()->cmdDeleteRecord, Qt::LeftButton);
    QTimer::singleShot(0, this, [&second] {
        second->memoWindow()->cmdCloseMemo()->click();
        second->memoWindow()->reject();
    });
    QTest::mouseClick(second->ui()->cmdMoveLast, Qt::LeftButton);
    QTest::mouseClick(second->ui()->cmdOpenMemo, Qt::LeftButton);
    // The import writes on a connection of its own; it is refused before
    // any file is asked for.
    second->findChild<QAction*>(QStringLiteral("mnuImportDives"))->trigger();
    QCOMPARE(fixture.errors.size(), 4);
    for (const auto& error : std::as_const(fixture.errors)) {
        QCOMPARE(error.first, RecordErrors::FileInUse);
        QVERIFY(error.second.contains(QStringLiteral("read-only")));
    }
    QVERIFY(!second->findChild<QAction*>(QStringLiteral("mnuUndoDelete"))->isEnabled());
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(AppFixture::column(path, QStringLiteral("Dive Number")).size(), 3);

    // The first window goes on writing.
    first->ui()->txtSiteName->setText(QStringLiteral("Written by the first"));
    QTest::mouseClick(first->ui()->cmdMoveLast, Qt::LeftButton);
    QCOMPARE(AppFixture::value(path, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Written by the first")));

    // Once it has closed, "Try again" takes the logbook over.
    first.reset();
    fixture.errors.clear();
    QAbstractButton* retry = nullptr;
    for (QAbstractButton* button : notice(*second)->buttons()) {
        if (button->text() == QStringLiteral("Try again"))
            retry = button;
    }
    QVERIFY(retry);
    retry->click();
    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(!second->orvaneData().isReadOnly());
    QVERIFY(!second->ui()->txtSiteName->isReadOnly());
    QCOMPARE(second->ui()->txtSiteName->text(), QStringLiteral("Written by the first"));
}

void TestReadOnlyWindow::hardLinkReachesTheSameLock()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, TestLogbook::numberedDives(3));
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("linked.mdb"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

    auto first = fixture.startWindow();
    QVERIFY(!first->orvaneData().isReadOnly());
    const QByteArray bytes = fileBytes(path);

    // The second window reaches the file by its other name.
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), link);
    auto second = fixture.startWindow();
    QCOMPARE(second->orvaneData().DatabaseName(), link);
    QVERIFY(second->orvaneData().isReadOnly());
    QVERIFY(second->orvaneData().readOnlyReason().contains(QStringLiteral("another Orvane")));
    QTRY_VERIFY(notice(*second) && notice(*second)->isVisible());
    QVERIFY(second->ui()->txtSiteName->isReadOnly());

    // Nothing it does reaches the file; the first goes on writing.
    QTest::mouseClick(second->ui()->cmdMoveForward, Qt::LeftButton);
    QTest::mouseClick(second->ui()->cmdMoveLast, Qt::LeftButton);
    QCOMPARE(fileBytes(path), bytes);
    first->ui()->txtSiteName->setText(QStringLiteral("Only the first writes"));
    QTest::mouseClick(first->ui()->cmdMoveLast, Qt::LeftButton);
    QCOMPARE(AppFixture::value(link, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Only the first writes")));
    QCOMPARE(AppFixture::column(path, QStringLiteral("Dive Number")).size(), 3);
}

QTEST_MAIN(TestReadOnlyWindow)
#include "tst_readonly_window.moc"
