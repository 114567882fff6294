// A logbook opened on a worker while the window is built: the record set
// takes it only when it is the very file it names, unchanged, and it may
// write; otherwise it opens the file itself, as it always did.

#include "DataControl.h"
#include "LogbookPrefetch.h"
#include "RecordErrors.h"
#include "RuntimeError.h"
#include "SerialWorker.h"
#include "StoreFixture.h"
#include "TestGroup.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using orvane::DataControl;
using orvane::LogbookPrefetch;
using orvane::RuntimeError;

namespace {

// Sets the first dive's site name behind the store's back, and moves the
// file's time on, as any later write would.
void renameFirstSite(const QString& path, const QByteArray& site)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QByteArray sql = "UPDATE \"Orvane Fields Table\" SET \"Site Name\" = '" + site
        + "' WHERE rowid = (SELECT min(rowid) FROM \"Orvane Fields Table\")";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
}

struct Opened
{
    Opened() { data.addBoundControl(&site); }
    ~Opened() { data.removeBoundControl(&site); }
    DataControl data;
    FakeControl site{QStringLiteral("Site Name")};
};

bool openedReadOnly(DataControl& data)
{
    bool readOnly = false;
    data.readBeside([&readOnly](sqlite3* db) { readOnly = sqlite3_db_readonly(db, "main") == 1; });
    return readOnly;
}

} // namespace

class StoreOpenedAheadTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFileItNames_data();
    void showsTheFileItNames();
    void writesThroughTheEarlyOpening();
    void refusedWritingOpensReadOnly();
    void aMissingFileIsReportedAsBefore();
    void aSharedWorkerOpensInTurn();
    void theNameIsTheOneReadOnTheWorker_data();
    void theNameIsTheOneReadOnTheWorker();

private:
    QTemporaryDir m_dir;
};

void StoreOpenedAheadTest::showsTheFileItNames_data()
{
    QTest::addColumn<QString>("openedEarly"); // the logbook the worker opens
    QTest::addColumn<QString>("askedFor"); // the one the early opening is asked for
    QTest::addColumn<QString>("named"); // the one the record set names
    QTest::addColumn<bool>("changedMeanwhile"); // the named file, after the early opening
    QTest::addColumn<QString>("site"); // the first dive shown

    QTest::newRow("the same file") << "a.mdb"
                                   << "a.mdb"
                                   << "a.mdb" << false << "Site 1";
    QTest::newRow("changed since it was opened") << "a.mdb"
                                                 << "a.mdb"
                                                 << "a.mdb" << true << "Changed";
    QTest::newRow("asked for another file") << "a.mdb"
                                            << "b.mdb"
                                            << "b.mdb" << false << "B 1";
    QTest::newRow("the record set names another file") << "a.mdb"
                                                       << "a.mdb"
                                                       << "b.mdb" << false << "B 1";
}

void StoreOpenedAheadTest::showsTheFileItNames()
{
    QFETCH(QString, openedEarly);
    QFETCH(QString, askedFor);
    QFETCH(QString, named);
    QFETCH(bool, changedMeanwhile);
    QFETCH(QString, site);

    QTemporaryDir folder(m_dir.path() + QStringLiteral("/XXXXXX"));
    const QString a = StoreFixture::createLogbook(folder.path(), 3, QStringLiteral("a.mdb"));
    const QString b = StoreFixture::createLogbook(folder.path(), 2, QStringLiteral("b.mdb"));
    renameFirstSite(b, "B 1");
    const auto path = [&](const QString& name) { return name == QLatin1String("a.mdb") ? a : b; };

    LogbookPrefetch prefetch(path(openedEarly));
    if (changedMeanwhile) {
        // Once the worker has read the first dive as it was.
        QTRY_VERIFY(prefetch.isRead());
        renameFirstSite(path(named), "Changed");
    }
    Opened opened;
    opened.data.setDatabaseName(path(named));
    opened.data.offerOpened(prefetch.take(path(askedFor)));
    opened.data.Refresh();
    QCOMPARE(opened.site.shown.toString(), site);
    QCOMPARE(opened.data.DatabaseName(), path(named));
}

void StoreOpenedAheadTest::writesThroughTheEarlyOpening()
{
    const QString path = StoreFixture::createLogbook(m_dir.path(), 2, QStringLiteral("w.mdb"));
    LogbookPrefetch prefetch(path);
    Opened opened;
    opened.data.setDatabaseName(path);
    opened.data.offerOpened(prefetch.take(path));
    opened.data.Refresh();
    QVERIFY(!opened.data.isReadOnly());
    QVERIFY(!openedReadOnly(opened.data));

    opened.site.type(QStringLiteral("Blue Hole"));
    opened.data.recordset().MoveNext();
    QCOMPARE(StoreFixture::rawValue(path, 1, QStringLiteral("Site Name")).value.toString(),
             QStringLiteral("Blue Hole"));
    QCOMPARE(opened.site.shown.toString(), QStringLiteral("Site 2"));
}

// Another program writes the logbook: the early opening, made for writing,
// is not the one the record set keeps.
void StoreOpenedAheadTest::refusedWritingOpensReadOnly()
{
    const QString path = StoreFixture::createLogbook(m_dir.path(), 2, QStringLiteral("r.mdb"));
    LogbookPrefetch prefetch(path);
    Opened opened;
    opened.data.setWriterLeaseSource([](const QString&, QString* refusal) {
        *refusal = QStringLiteral("another Orvane writes it.");
        return std::unique_ptr<orvane::WriterLease>();
    });
    opened.data.setDatabaseName(path);
    opened.data.offerOpened(prefetch.take(path));
    opened.data.Refresh();
    QVERIFY(opened.data.isReadOnly());
    QVERIFY(openedReadOnly(opened.data));
    QCOMPARE(opened.site.shown.toString(), QStringLiteral("Site 1"));
}

void StoreOpenedAheadTest::aMissingFileIsReportedAsBefore()
{
    const QString path = m_dir.path() + QStringLiteral("/gone.mdb");
    LogbookPrefetch prefetch(path);
    QVERIFY(!prefetch.take(path));
    Opened opened;
    opened.data.setDatabaseName(path);
    opened.data.offerOpened(prefetch.take(path));
    try {
        opened.data.Refresh();
        QFAIL("a missing logbook opened");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), orvane::RecordErrors::fileNotFound(path).number());
    }
    QVERIFY(!opened.data.isOpen());
}

// On a worker shared with other readings, the logbook is opened after what
// was queued before it, and the worker ends only once all is done.
void StoreOpenedAheadTest::aSharedWorkerOpensInTurn()
{
    const QString path = StoreFixture::createLogbook(m_dir.path(), 2, QStringLiteral("s.mdb"));
    std::promise<void> release;
    int laterJobs = 0;
    {
        orvane::SerialWorker worker;
        std::future<int> before = worker.run([gate = release.get_future().share()] {
            gate.wait();
            return 7;
        });
        LogbookPrefetch prefetch(path, &worker);
        worker.run([&laterJobs] { ++laterJobs; });
        QVERIFY(!prefetch.isRead());
        release.set_value();
        QCOMPARE(before.get(), 7);
        QTRY_VERIFY(prefetch.isRead());
        const std::unique_ptr<orvane::OpenedLogbook> opened = prefetch.take(path);
        QVERIFY(opened);
        QVERIFY(opened->hasFirst);
        for (int i = 0; i < 3; ++i)
            worker.run([&laterJobs] { ++laterJobs; });
    }
    QCOMPARE(laterJobs, 4);
}

void StoreOpenedAheadTest::theNameIsTheOneReadOnTheWorker_data()
{
    QTest::addColumn<QString>("askedFor");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the name the worker read") << "b.mdb" << true;
    QTest::newRow("the name when the opening was asked for") << "a.mdb" << false;
}

// The setting that names the logbook is read on the worker, when it gets to
// it: the opening is of the file named then, and only that name takes it.
void StoreOpenedAheadTest::theNameIsTheOneReadOnTheWorker()
{
    QFETCH(QString, askedFor);
    QFETCH(bool, taken);
    QTemporaryDir folder(m_dir.path() + QStringLiteral("/XXXXXX"));
    const QString a = StoreFixture::createLogbook(folder.path(), 3, QStringLiteral("a.mdb"));
    const QString b = StoreFixture::createLogbook(folder.path(), 2, QStringLiteral("b.mdb"));
    renameFirstSite(b, "B 1");

    std::promise<void> release;
    orvane::SerialWorker worker;
    worker.run([gate = release.get_future().share()] { gate.wait(); });
    QString setting = a;
    std::thread::id readOn;
    LogbookPrefetch prefetch(
        [&] {
            readOn = std::this_thread::get_id();
            return setting;
        },
        &worker);
    setting = b; // changed before the worker gets to it
    release.set_value();
    QTRY_VERIFY(prefetch.isRead());
    QVERIFY(readOn != std::this_thread::get_id());

    const QString asked = askedFor == QLatin1String("a.mdb") ? a : b;
    std::unique_ptr<orvane::OpenedLogbook> opened = prefetch.take(asked);
    QCOMPARE(bool(opened), taken);
    Opened shown;
    shown.data.setDatabaseName(asked);
    shown.data.offerOpened(std::move(opened));
    shown.data.Refresh();
    QCOMPARE(shown.site.shown.toString(),
             asked == b ? QStringLiteral("B 1") : QStringLiteral("Site 1"));
}

ORVANE_TEST_MAIN(StoreOpenedAheadTest)
#include "tst_store_opened_ahead.moc"
