// The logbook file alone holds every committed dive at every moment: while
// the store holds it open, after a crash, whatever journal mode it keeps.

#include "ChildProcess.h"
#include "DataControl.h"
#include "StoreFixture.h"
#include "TestGroup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using orvane::DataControl;

namespace {

// Checks that a committed dive is in the logbook file itself and not just in a journal beside it.
// addDive commits a row through the record set; copyAlone then takes the file without its side
// files, and the fixture reads the dives from that copy. journalModes supplies the two modes that
// three of the tests run in, and the mode is set before a DataControl opens the file. One test
// kills the process straight after the commit, one compares the file before and after opening, and
// the last runs the logbook maker.
void addDive(DataControl& data, int number)
{
    orvane::Recordset& set = data.recordset();
    set.AddNew();
    set.Fields(QStringLiteral("Dive Number")).setValue(number);
    set.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Added"));
    set.Update();
}

// The logbook file copied alone, as a backup or a sync program takes it.
QString copyAlone(const QString& path, const QTemporaryDir& elsewhere)
{
    // A side file such as the -wal file is not taken along, so a dive still held only in the
    // write-ahead log would be missing from the copy.
    const QString copy = elsewhere.filePath(QStringLiteral("copy.mdb"));
    // QFile::copy does not overwrite, and one test copies three times into the same folder.
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        qFatal("cannot copy %s", qPrintable(path));
    return copy;
}

void journalModes()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("rollback journal") << QByteArray("delete");
    // Earlier versions put logbooks into write-ahead mode.
    QTest::newRow("write-ahead log") << QByteArray("wal");
}

QString logbookWithTwoDives(const QTemporaryDir& dir, const QByteArray& mode)
{
    const QString path = StoreFixture::createLogbook(dir.path(), 2);
    StoreFixture::setJournalMode(path, mode);
    return path;
}

} // namespace

class StoreDurabilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, so the test runs once in each
    // mode.
    void copyWhileOpenHasEveryDive_data() { journalModes(); }
    void copyWhileOpenHasEveryDive();
    void killedAfterCommitKeepsTheDive_data() { journalModes(); }
    void killedAfterCommitKeepsTheDive();
    void openingLeavesTheFileAsItWas_data() { journalModes(); }
    void openingLeavesTheFileAsItWas();
    void shippedLogbooksUseTheRollbackJournal();
};

void StoreDurabilityTest::copyWhileOpenHasEveryDive()
{
    QFETCH(QByteArray, mode);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = logbookWithTwoDives(dir, mode);

    DataControl data;
    data.setDatabaseName(path);
    data.Refresh();
    addDive(data, 3);
    // data is still open here, so the third dive must be in the file without any help from closing
    // it.
    QCOMPARE(StoreFixture::diveNumbers(copyAlone(path, elsewhere)), (QList<int>{1, 2, 3}));

    // A change to an existing dive too.
    data.recordset().MoveFirst();
    // Edit opens the current row for change, and Update writes it. Dive 1 becomes 10 but keeps its
    // place, hence {10, 2, 3}.
    data.recordset().Edit();
    data.recordset().Fields(QStringLiteral("Dive Number")).setValue(10);
    data.recordset().Update();
    QCOMPARE(StoreFixture::diveNumbers(copyAlone(path, elsewhere)), (QList<int>{10, 2, 3}));

    data.recordset().MoveLast();
    data.recordset().Delete();
    QCOMPARE(StoreFixture::diveNumbers(copyAlone(path, elsewhere)), (QList<int>{10, 2}));
}

void StoreDurabilityTest::killedAfterCommitKeepsTheDive()
{
    QFETCH(QByteArray, mode);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = logbookWithTwoDives(dir, mode);

    int signal = 0;
    // The work runs in a child process, as the kill would otherwise end the test itself.
    ChildProcess::run(
        [&] {
            DataControl data;
            data.setDatabaseName(path);
            data.Refresh();
            addDive(data, 3);
            // SIGKILL cannot be caught, so no destructor runs and the logbook is never closed in
            // order. The file holds what was written up to Update.
            std::raise(SIGKILL);
            return 0;
        },
        {}, &signal);
    // Proves that the child got as far as the kill; had it ended earlier, the file would say
    // nothing about a crash.
    QCOMPARE(signal, SIGKILL);

    QCOMPARE(StoreFixture::diveNumbers(copyAlone(path, elsewhere)), (QList<int>{1, 2, 3}));
}

void StoreDurabilityTest::openingLeavesTheFileAsItWas()
{
    QFETCH(QByteArray, mode);
    QTemporaryDir dir;
    const QString path = StoreFixture::createLogbook(dir.path(), 3);
    StoreFixture::setJournalMode(path, mode);
    const QByteArray before = StoreFixture::fileBytes(path);
    QCOMPARE(StoreFixture::sideFiles(path), QStringList());

    {
        // The block ends the DataControl's life, so the checks after it look at a closed logbook.
        DataControl data;
        data.setDatabaseName(path);
        data.Refresh();
        data.recordset().MoveLast();
        data.recordset().MoveFirst();
    }
    QCOMPARE(StoreFixture::sideFiles(path), QStringList());
    QCOMPARE(StoreFixture::fileBytes(path), before);
    QCOMPARE(StoreFixture::journalMode(path), QString::fromLatin1(mode));

    // After writing too, nothing is left beside it and the mode stays.
    {
        DataControl data;
        data.setDatabaseName(path);
        data.Refresh();
        addDive(data, 4);
    }
    QCOMPARE(StoreFixture::sideFiles(path), QStringList());
    QCOMPARE(StoreFixture::journalMode(path), QString::fromLatin1(mode));
    QCOMPARE(StoreFixture::diveNumbers(path), (QList<int>{1, 2, 3, 4}));
}

// Both logbooks come from the tool and not from the fixture, so the mode checked is the one the
// tool writes.
void StoreDurabilityTest::shippedLogbooksUseTheRollbackJournal()
{
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("empty.mdb"), QStringLiteral("sample.mdb")}) {
        const QString path = dir.filePath(name);
        QStringList arguments{QStringLiteral("--schema"), QStringLiteral(ORVANE_LOGBOOK_SCHEMA),
                              QStringLiteral("--out"), path};
        if (name == QLatin1String("sample.mdb"))
            arguments << QStringLiteral("--sample");
        // execute returns -2 if the program cannot start and -1 if it crashes, so 0 means that it
        // ran and reported success.
        QCOMPARE(QProcess::execute(QStringLiteral(ORVANE_MAKE_LOGBOOK), arguments), 0);
        QCOMPARE(StoreFixture::journalMode(path), QStringLiteral("delete"));
        QCOMPARE(StoreFixture::sideFiles(path), QStringList());
    }
}

ORVANE_TEST_GUILESS_MAIN(StoreDurabilityTest)
#include "tst_store_durability.moc"
