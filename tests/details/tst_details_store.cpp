/*
 * Writes dive details into a small logbook file made afresh for every test, then checks them from
 * two sides. The write and read helpers go through DataControl's writeBeside and readBeside, while
 * the raw checks query the same file by its path, so a mistake shared by writing and reading still
 * shows. Tests that compare the file's bytes take them before the first DataControl opens it and
 * again once it is closed. Tests that delete dives first hang the removal step, and where needed
 * the undo's companion, on the data control, for the deletion itself has to carry the details
 * along.
 */
#include "DataControl.h"
#include "DetailsFixture.h"
#include "DetailsStore.h"
#include "DetailsTables.h"
#include "DetailsUndo.h"
#include "OnlineBackup.h"
#include "RuntimeError.h"
#include "SafetyFixture.h"
#include "StoreFixture.h"
#include "TestGroup.h"
#include "UndoStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// QTest::addColumn and QFETCH pass their values by metatype, so the test tables can hold a
// DiveDetails only with this.
Q_DECLARE_METATYPE(orvane::DiveDetails)

// The details tables in a real logbook file, written through the data
// control's own connection: made with the first detail, never before;
// every value back as written; details go and come back with their dive.
class TestDetailsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void logbookWithoutDetailsStaysByteForByte();
    void everyValueComesBack_data();
    void everyValueComesBack();
    void numbersAreStoredInSi();
    void failedWriteLeavesNoTables();
    void rewritingReplacesEveryDetail();
    void tripsAreSharedByName();
    void readOnlyLogbookRefusesDetails();
    void deleteAndUndoCarryDetails_data();
    void deleteAndUndoCarryDetails();
    void deleteWithoutUndoLeavesNothingBehind();
    void backupCarriesDetails();

private:
    // The name has to be set before Refresh, which opens the file. Tests that need a writer lease
    // source or a row removal step set it before they call this.
    void open(DataControl& data) const
    {
        data.setDatabaseName(m_path);
        data.Refresh();
    }
    // The rowid goes in twice, to writeBeside and to the store, and both must name the same dive.
    // A RuntimeError from either comes out to the caller.
    static void write(DataControl& data, qint64 rowId, const DiveDetails& details)
    {
        data.writeBeside(rowId, [&](sqlite3* db) { DetailsStore::write(db, rowId, details); });
    }
    // The result leaves the callback through a captured local; a dive without details gives an
    // empty DiveDetails.
    static DiveDetails read(DataControl& data, qint64 rowId)
    {
        DiveDetails details;
        data.readBeside([&](sqlite3* db) { details = DetailsStore::read(db, rowId); });
        return details;
    }
    // Every table but the dive table itself counts as a details table, so an empty list means that
    // the logbook has gained no table at all.
    QStringList detailTables() const
    {
        QStringList names;
        for (const QVariantList& row : SafetyFixture::rows(
                 m_path,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name <> 'Orvane Fields Table' ORDER BY name")))
            names << row.first().toString();
        return names;
    }
    // Each per-dive table's rows for one dive, with storage classes.
    QList<QVariantList> rawDetails(qint64 rowId) const
    {
        // Rows come table by table in perDive()'s order, then by rowid, so two calls can be
        // compared as whole lists. SELECT * keeps the dive's key in each row, and
        // deleteAndUndoCarryDetails counts on finding it in the first column.
        QList<QVariantList> rows;
        for (const QString& table : DetailsTables::perDive())
            rows += SafetyFixture::rows(
                m_path,
                QStringLiteral("SELECT * FROM \"%1\" WHERE \"Dive\" = %2 ORDER BY rowid")
                    .arg(table)
                    .arg(rowId));
        return rows;
    }

    // Held by pointer so that init can replace it: the old folder is deleted with its logbook when
    // the new one is assigned.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// QTest calls this before each test function and each data row, so every run starts with dives 1
// to 5 and no details tables.
void TestDetailsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = StoreFixture::createLogbook(m_dir->path(), 5);
}

void TestDetailsStore::logbookWithoutDetailsStaysByteForByte()
{
    // Taken before any connection opens the file; the second reading comes after Close, so both
    // see the file at rest.
    const QByteArray before = StoreFixture::fileBytes(m_path);
    {
        DataControl data;
        open(data);
        Recordset& rs = data.recordset();
        for (qint64 rowId = 1; rowId <= 5; ++rowId) {
            rs.MoveTo(rowId);
            QVERIFY(read(data, rowId).isEmpty());
        }
        // Writing no details makes no tables.
        write(data, 2, DiveDetails());
        data.Database().Close();
    }
    QCOMPARE(detailTables(), QStringList());
    QCOMPARE(StoreFixture::fileBytes(m_path), before);
}

void TestDetailsStore::everyValueComesBack_data()
{
    QTest::addColumn<DiveDetails>("details");
    QTest::newRow("every value, two cylinders") << DetailsFixture::fullDetails(3);
    QTest::newRow("three cylinders") << DetailsFixture::fullDetails(4, 3);
    // A store that took 0 for "not set" would lose these. The values left unset must come back
    // unset too, as whole details are compared.
    DiveDetails zeros;
    zeros.meanDepth = 0.0;
    zeros.rating = 0;
    zeros.latitude = 0.0;
    zeros.longitude = -0.5;
    zeros.durationSeconds = 0;
    QTest::newRow("zeros are values, not empty") << zeros;
    // No value of the dive itself is set, so the cylinder's row alone must be enough to bring it
    // back.
    DiveDetails cylinderOnly;
    cylinderOnly.cylinders << Cylinder{};
    cylinderOnly.cylinders[0].oxygen = 0.32;
    QTest::newRow("a cylinder with nothing but its gas") << cylinderOnly;
    DiveDetails tagsOnly;
    // Sorting or dropping repeats would turn b, a, b into a, b.
    tagsOnly.tags = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("tags in their order, repeated") << tagsOnly;
    DiveDetails tripOnly;
    // The apostrophe, semicolon and double quotes would break a statement that had the name pasted
    // into its text.
    tripOnly.trip = QStringLiteral("Red Sea '24; \"liveaboard\"");
    QTest::newRow("a trip alone") << tripOnly;
}

void TestDetailsStore::everyValueComesBack()
{
    QFETCH(DiveDetails, details);
    {
        // This first data control is gone before the second opens, so what is read back can come
        // only from the file.
        DataControl data;
        open(data);
        write(data, 3, details);
        write(data, 4, DetailsFixture::fullDetails(9, 1)); // a neighbour must not mix in
    }
    DataControl data;
    open(data);
    const DiveDetails back = read(data, 3);
    // Sizes first: a failure here returns before at(i) could reach past the end. The separate
    // checks below name the part that differs, which the final whole comparison can't.
    QCOMPARE(back.cylinders.size(), details.cylinders.size());
    for (int i = 0; i < details.cylinders.size(); ++i)
        QVERIFY2(back.cylinders.at(i) == details.cylinders.at(i), qPrintable(QString::number(i)));
    QCOMPARE(back.tags, details.tags);
    QCOMPARE(back.trip, details.trip);
    QVERIFY(back == details);
    // By now the tables exist and hold other dives' rows; dive 2 must still read as empty.
    QVERIFY(read(data, 2).isEmpty());
    QVERIFY(read(data, 4) == DetailsFixture::fullDetails(9, 1));
}

// Reads the columns by name with plain SQL. A changed unit or column would pass a round trip,
// where writing and reading change together, but not this. 0.0111 is 11.1 litres in cubic metres,
// 2.07e7 is 207 bar in pascals and 2745 is 45 min 45 s.
void TestDetailsStore::numbersAreStoredInSi()
{
    DiveDetails d;
    d.meanDepth = 14.5;
    d.weight = 7.25;
    d.durationSeconds = 2745;
    d.rating = 4;
    Cylinder c;
    c.volume = 0.0111;
    c.startPressure = 2.07e7;
    c.oxygen = 0.32;
    c.breathedFirst = true;
    d.cylinders << c;
    {
        DataControl data;
        open(data);
        write(data, 1, d);
    }
    const QList<QVariantList> values = SafetyFixture::rows(
        m_path, QStringLiteral(R"(SELECT "Mean Depth m", "Weight kg", "Duration s", "Rating",
            "Suit" FROM "Orvane Dive Details" WHERE "Dive" = 1)"));
    // The suit was never set, so its column holds NULL, which arrives as an invalid QVariant.
    QCOMPARE(values, (QList<QVariantList>{{14.5, 7.25, qint64(2745), qint64(4), QVariant()}}));
    const QList<QVariantList> cylinders = SafetyFixture::rows(
        m_path, QStringLiteral(R"(SELECT "Volume m3", "Start Pressure Pa", "End Pressure Pa",
            "O2 Fraction", "Breathed First" FROM "Orvane Cylinders" WHERE "Dive" = 1)"));
    QCOMPARE(cylinders, (QList<QVariantList>{{0.0111, 2.07e7, QVariant(), 0.32, qint64(1)}}));
}

void TestDetailsStore::failedWriteLeavesNoTables()
{
    const QByteArray before = StoreFixture::fileBytes(m_path);
    {
        DataControl data;
        open(data);
        // The store has already written its tables and rows when the callback throws, so
        // writeBeside must undo the new tables as well as the rows, and still pass the exception
        // on.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, data.writeBeside(2, [](sqlite3* db) {
            DetailsStore::write(db, 2, DetailsFixture::fullDetails(1));
            throw RuntimeError(1, QStringLiteral("cut short"));
        }));
        // Nor is there any dive 99 to write beside.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, write(data, 99, DetailsFixture::fullDetails(1)));
        // The same connection must still be usable after the two failures.
        QVERIFY(read(data, 2).isEmpty());
    }
    QCOMPARE(detailTables(), QStringList());
    QCOMPARE(StoreFixture::fileBytes(m_path), before);
}

void TestDetailsStore::rewritingReplacesEveryDetail()
{
    DataControl data;
    open(data);
    write(data, 2, DetailsFixture::fullDetails(1, 3));
    DiveDetails fewer;
    // Cylinders from another seed, so one left over from the first write can't pass for the new
    // one.
    fewer.cylinders << DetailsFixture::fullDetails(2, 1).cylinders;
    fewer.tags = {QStringLiteral("only")};
    write(data, 2, fewer);
    QVERIFY(read(data, 2) == fewer);
    // Counted in the file as well, where leftover rows would show. The shorter details set no
    // value of the dive itself, so its row in the values table must go rather than stay with only
    // NULLs.
    QCOMPARE(SafetyFixture::rowCount(m_path, DetailsTables::cylinders()), 1);
    QCOMPARE(SafetyFixture::rowCount(m_path, DetailsTables::values()), 0);
    write(data, 2, DiveDetails());
    QCOMPARE(SafetyFixture::rowCount(m_path, DetailsTables::cylinders()), 0);
    QCOMPARE(SafetyFixture::rowCount(m_path, DetailsTables::tags()), 0);
}

void TestDetailsStore::tripsAreSharedByName()
{
    DataControl data;
    open(data);
    DiveDetails bali;
    bali.trip = QStringLiteral("Bali");
    DiveDetails egypt;
    egypt.trip = QStringLiteral("Egypt");
    write(data, 1, bali);
    write(data, 2, egypt);
    write(data, 3, bali);
    // Three dives name two trips: Bali's second use must find the row that the first one made.
    QCOMPARE(SafetyFixture::rowCount(m_path, DetailsTables::trips()), 2);
    data.readBeside([](sqlite3* db) {
        QCOMPARE(DetailsStore::tripNames(db),
                 (QStringList{QStringLiteral("Bali"), QStringLiteral("Egypt")}));
    });
    QCOMPARE(read(data, 3).trip, QStringLiteral("Bali"));
}

void TestDetailsStore::readOnlyLogbookRefusesDetails()
{
    const QByteArray before = StoreFixture::fileBytes(m_path);
    DataControl data;
    // No lease and a reason: the logbook opens read-only, and the reason has to turn up in the
    // error of the refused write.
    data.setWriterLeaseSource([](const QString&, QString* refusal) {
        *refusal = QStringLiteral("another program writes it.");
        return std::unique_ptr<WriterLease>();
    });
    open(data);
    try {
        write(data, 1, DetailsFixture::fullDetails(1));
        QFAIL("a read-only logbook took a detail");
    } catch (const RuntimeError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("another program")),
                 error.what());
    }
    data.Database().Close();
    QCOMPARE(StoreFixture::fileBytes(m_path), before);
}

void TestDetailsStore::deleteAndUndoCarryDetails_data()
{
    QTest::addColumn<qint64>("rowId");
    QTest::addColumn<bool>("placeTaken"); // a new dive took the rowid meanwhile
    QTest::newRow("middle dive, back in its place") << qint64(3) << false;
    // Only the dive with the highest rowid can lose its place this way: SQLite gives a new row the
    // highest rowid plus one, so after dive 5 is deleted the next dive becomes 5 again, whereas a
    // deleted 3 stays free.
    QTest::newRow("last dive, its place taken") << qint64(5) << true;
}

void TestDetailsStore::deleteAndUndoCarryDetails()
{
    QFETCH(qint64, rowId);
    QFETCH(bool, placeTaken);
    DataControl data;
    // Declared after the data control it refers to, so it is destroyed first.
    UndoStore undo(data);
    undo.setCompanion({DetailsUndo::keep, DetailsUndo::restore, DetailsUndo::dropForgotten});
    data.setRowRemovalStep(DetailsStore::remove);
    open(data);
    // Dives 1 to 5 get 1, 2, 3, 0 and 1 cylinders, so a dive without any is among the neighbours.
    for (qint64 id = 1; id <= 5; ++id)
        write(data, id, DetailsFixture::fullDetails(int(id), int(id % 4)));
    const QList<QVariantList> stored = rawDetails(rowId);
    QVERIFY(!stored.isEmpty());

    Recordset& rs = data.recordset();
    rs.MoveTo(rowId);
    rs.Delete();
    QCOMPARE(rawDetails(rowId), QList<QVariantList>());
    if (placeTaken) {
        rs.AddNew();
        rs.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("New"));
        rs.Update();
        QVERIFY(read(data, rowId).isEmpty()); // the new dive has none of the old details
    }

    const qint64 back = undo.undoLastDelete();
    // The dive gets its old rowid exactly when no new dive has taken it.
    QCOMPARE(back == rowId, !placeTaken);
    // Byte for byte: every column with its storage class, only the key changed.
    QList<QVariantList> expected = stored;
    for (QVariantList& row : expected)
        row[0] = back;
    QCOMPARE(rawDetails(back), expected);
    // The copies kept for the undo must go once they are restored.
    QCOMPARE(SafetyFixture::rowCount(m_path, QStringLiteral("Orvane Deleted Cylinders")), 0);
    if (placeTaken)
        QVERIFY(read(data, rowId).isEmpty());
    // The neighbours keep their own details. Dive 5 is left out because in the second case it is
    // the new dive, checked just above.
    for (qint64 id = 1; id <= 4; ++id) {
        if (id != rowId)
            QVERIFY(read(data, id) == DetailsFixture::fullDetails(int(id), int(id % 4)));
    }
}

void TestDetailsStore::deleteWithoutUndoLeavesNothingBehind()
{
    DataControl data;
    data.setRowRemovalStep(DetailsStore::remove);
    open(data);
    write(data, 5, DetailsFixture::fullDetails(5, 3));
    Recordset& rs = data.recordset();
    rs.MoveTo(5);
    rs.Delete();
    for (const QString& table : DetailsTables::perDive())
        QCOMPARE(SafetyFixture::rowCount(m_path, table), 0);
    // SQLite hands the freed rowid to the next dive: it starts with nothing.
    rs.AddNew();
    rs.Update();
    rs.MoveLast();
    // Proves that the rowid really was used again; without that the next check would show nothing.
    QCOMPARE(rs.currentRowId(), qint64(5));
    QVERIFY(read(data, 5).isEmpty());
}

void TestDetailsStore::backupCarriesDetails()
{
    const QString backup = m_dir->filePath(QStringLiteral("backup.mdb"));
    {
        DataControl data;
        open(data);
        write(data, 2, DetailsFixture::fullDetails(2, 3));
        // Taken while the program has the logbook open, as the automatic
        // backups are.
        QString error;
        const std::atomic<bool> cancel{false};
        QCOMPARE(OnlineBackup::copy(m_path, backup, cancel, &error), OnlineBackup::Outcome::Done);
    }
    const QString all = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid");
    // The trips belong to no single dive, so perDive() leaves them out and they are added here.
    const QStringList tables = DetailsTables::perDive() << DetailsTables::trips();
    for (const QString& table : tables)
        QCOMPARE(SafetyFixture::rows(backup, all.arg(table)),
                 SafetyFixture::rows(m_path, all.arg(table)));
    DataControl data;
    data.setDatabaseName(backup);
    data.Refresh();
    QVERIFY(read(data, 2) == DetailsFixture::fullDetails(2, 3));
}

// The class with Q_OBJECT stands in this source file, so its moc output has to be included below.
ORVANE_TEST_GUILESS_MAIN(TestDetailsStore)
#include "tst_details_store.moc"
