#include "SafetyFixture.h"
#include "StoreFixture.h"
#include "TestConfig.h"
#include "TestGroup.h"

#include "DataControl.h"
#include "LogbookLock.h"
#include "RecordErrors.h"
#include "UndoStore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

using orvane::DataControl;
using orvane::LogbookLock;
using orvane::RuntimeError;

// One writer per logbook: the second record set on a logbook opens it
// read-only and refuses every write with the reason, leaving the file as it
// was; a lock left by a dead process is taken over; nothing is left beside
// the logbook.
class TestWriterLock : public QObject
{
    Q_OBJECT

private slots:
    void secondRecordSetOpensReadOnly();
    void readOnlyRefusesEveryWrite_data();
    void readOnlyRefusesEveryWrite();
    void staleLockIsTakenOver();
    void lockLeavesNothingBesideTheLogbook();

private:
    struct Opened
    {
        explicit Opened(const QString& path)
        {
            data.setWriterLeaseSource(LogbookLock::source());
            data.addBoundControl(&site);
            data.setDatabaseName(path);
            data.Refresh();
        }
        ~Opened() { data.removeBoundControl(&site); }
        DataControl data;
        FakeControl site{QStringLiteral("Site Name")};
    };
};

void TestWriterLock::secondRecordSetOpensReadOnly()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString path = StoreFixture::createLogbook(folder.path(), 3);

    auto first = std::make_unique<Opened>(path);
    QVERIFY(!first->data.isReadOnly());
    QVERIFY(first->site.available);

    // The same file by another name is the same logbook.
    Opened second(folder.path() + QStringLiteral("/./") + QFileInfo(path).fileName());
    QVERIFY(second.data.isReadOnly());
    QVERIFY(second.data.readOnlyReason().contains(QStringLiteral("another Orvane")));
    QVERIFY(
        second.data.readOnlyReason().contains(QString::number(QCoreApplication::applicationPid())));
    // It reads every dive, but takes no typing.
    QCOMPARE(second.site.shown, QVariant(QStringLiteral("Site 1")));
    QVERIFY(!second.site.available);
    second.data.recordset().MoveLast();
    QCOMPARE(second.site.shown, QVariant(QStringLiteral("Site 3")));
    // Other programs may still read.
    QCOMPARE(SafetyFixture::rowCount(path), 3);

    // Once the first lets go, opening again gives the right to write.
    first.reset();
    second.data.Refresh();
    QVERIFY(!second.data.isReadOnly());
    QVERIFY(second.site.available);
}

void TestWriterLock::readOnlyRefusesEveryWrite_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("new dive") << "AddNew";
    QTest::newRow("edit") << "Edit";
    QTest::newRow("delete") << "Delete";
    QTest::newRow("undo delete") << "Undo";
}

void TestWriterLock::readOnlyRefusesEveryWrite()
{
    QFETCH(QString, step);
    TestConfig config;
    QTemporaryDir folder;
    const QString path = StoreFixture::createLogbook(folder.path(), 3);
    Opened writer(path);
    // Something to undo, so only the read-only state can refuse it.
    writer.data.recordset().MoveLast();
    orvane::UndoStore writerUndo(writer.data);
    writer.data.recordset().Delete();
    const QByteArray bytes = StoreFixture::fileBytes(path);

    {
        Opened reader(path);
        orvane::UndoStore undo(reader.data);
        QVERIFY(!undo.canUndo());
        orvane::Recordset& set = reader.data.recordset();
        const std::map<QString, std::function<void()>> steps{
            {QStringLiteral("AddNew"), [&] { set.AddNew(); }},
            {QStringLiteral("Edit"), [&] { set.Edit(); }},
            {QStringLiteral("Delete"), [&] { set.Delete(); }},
            {QStringLiteral("Undo"), [&] { undo.undoLastDelete(); }},
        };
        try {
            steps.at(step)();
            QFAIL("the read-only logbook took a write");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), orvane::RecordErrors::FileInUse);
            QVERIFY2(error.text().contains(QStringLiteral("read-only"))
                         && error.text().contains(QStringLiteral("another Orvane")),
                     qPrintable(error.text()));
        }
        // Nothing is left pending to be written later.
        QCOMPARE(set.editMode(), orvane::Recordset::EditMode::None);
        set.MoveFirst();
        set.MoveLast();
    }
    QCOMPARE(StoreFixture::fileBytes(path), bytes);
    QCOMPARE(StoreFixture::diveNumbers(path), QList<int>({1, 2}));
}

void TestWriterLock::staleLockIsTakenOver()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString path = StoreFixture::createLogbook(folder.path(), 2);

    // A process that has ended, as a crashed Orvane would have.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());

    // A lock file as Qt writes it, but for the dead process.
    const QString lockPath = LogbookLock::lockFilePath(path);
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    QByteArray content;
    {
        QLockFile model(lockPath);
        QVERIFY(model.tryLock(0));
        QFile written(lockPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        content = written.readAll();
        model.unlock();
    }
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    QFile stale(lockPath);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(content);
    stale.close();

    Opened opened(path);
    QVERIFY(!opened.data.isReadOnly());
    QFile taken(lockPath);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QVERIFY(taken.readLine().startsWith(QByteArray::number(QCoreApplication::applicationPid())));
}

void TestWriterLock::lockLeavesNothingBesideTheLogbook()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString path = StoreFixture::createLogbook(folder.path(), 2);
    {
        Opened opened(path);
        QVERIFY(QFileInfo::exists(LogbookLock::lockFilePath(path)));
        QVERIFY(LogbookLock::lockFilePath(path).startsWith(config.runtimeDir()));
    }
    QVERIFY(!QFileInfo::exists(LogbookLock::lockFilePath(path)));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

ORVANE_TEST_MAIN(TestWriterLock)
#include "tst_writer_lock.moc"
