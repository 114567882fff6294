/*
 * Checks how stored values become numbers and how LogbookTotals adds them up. Each stored value is
 * first converted by StoredNumbers and then fed through addStored as one dive, so both must agree
 * on what counts as a number. A second test calls add directly to pin down which dive is the
 * deepest and what happens when two partial sums are joined.
 */
#include "LogbookTotals.h"
#include "StoredNumbers.h"
#include "TestGroup.h"

#include <QTest>

using orvane::LogbookTotals;

Q_DECLARE_METATYPE(std::optional<double>)

// The one rule for what counts as a number, and the sum of a logbook the
// statistics and the published index share.
class TestLogbookTotals : public QObject
{
    Q_OBJECT

private slots:
    void whatCountsAsANumber_data();
    void whatCountsAsANumber();
    void deepestIsTheFirstOfEquals();
};

void TestLogbookTotals::whatCountsAsANumber_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<double>>("number");

    const std::optional<double> none;
    QTest::newRow("real") << QVariant(30.5) << std::optional<double>(30.5);
    QTest::newRow("integer") << QVariant(qint64(41)) << std::optional<double>(41);
    QTest::newRow("text") << QVariant(QStringLiteral("27.25")) << std::optional<double>(27.25);
    QTest::newRow("blanks and a plus")
        << QVariant(QStringLiteral(" +12 \t")) << std::optional<double>(12);
    QTest::newRow("exponent") << QVariant(QStringLiteral("1.5e1")) << std::optional<double>(15);
    QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,5")) << none;
    QTest::newRow("a word") << QVariant(QStringLiteral("deep")) << none;
    QTest::newRow("infinity") << QVariant(QStringLiteral("inf")) << none;
    QTest::newRow("not a number") << QVariant(QStringLiteral("nan")) << none;
    QTest::newRow("empty text") << QVariant(QString()) << none;
    QTest::newRow("null") << QVariant() << none;
    // The same characters stored as text would count, as "27.25" does above; as bytes they don't.
    QTest::newRow("bytes") << QVariant(QByteArray("33")) << none;
}

void TestLogbookTotals::whatCountsAsANumber()
{
    QFETCH(QVariant, stored);
    QFETCH(std::optional<double>, number);

    QCOMPARE(orvane::StoredNumbers::of(stored), number);

    // As depth and bottom time of one dive beside a dive of 6 m and 7 min.
    LogbookTotals sum;
    // The known dive sits at position 0 and the tested one at position 1. For the text "27.25" the
    // minutes come to 34.25 and the deepest is at 1; for "deep" they stay at 7, both lacking
    // counts are 1 and the deepest stays at 0.
    sum.addStored(6.0, 7.0, 0);
    sum.addStored(stored, stored, 1);
    QCOMPARE(sum.dives(), 2);
    QCOMPARE(sum.bottomMinutes(), 7.0 + number.value_or(0.0));
    QCOMPARE(sum.lackingTime(), number ? 0 : 1);
    QCOMPARE(sum.lackingDepth(), number ? 0 : 1);
    QVERIFY(sum.hasDeepest());
    QCOMPARE(sum.deepestAt(), number && *number > 6.0 ? 1 : 0);
}

void TestLogbookTotals::deepestIsTheFirstOfEquals()
{
    LogbookTotals sum;
    QVERIFY(!sum.hasDeepest());
    // A dive without a depth can't be the deepest, but its 30 minutes count.
    sum.add(std::nullopt, 30.0, 7);
    QVERIFY(!sum.hasDeepest());
    sum.add(-2.0, std::nullopt, 8); // above the surface, still the deepest so far
    sum.add(18.5, std::nullopt, 9);
    // Equal to the depth at 9, so the earlier dive keeps its place. The minutes are 30 + 44 = 74.
    sum.add(18.5, 44.0, 10);
    QVERIFY(sum.hasDeepest());
    QCOMPARE(sum.deepestAt(), 9);
    QCOMPARE(sum.deepestDepth(), 18.5);
    QCOMPARE(sum.bottomMinutes(), 74.0);
    QCOMPARE(sum.lackingTime(), 2);
    QCOMPARE(sum.lackingDepth(), 1);

    // The same dives summed up in two parts, the second added to the first.
    LogbookTotals first;
    first.add(std::nullopt, 30.0, 7);
    first.add(-2.0, std::nullopt, 8);
    LogbookTotals second;
    second.add(18.5, std::nullopt, 9);
    second.add(18.5, 44.0, 10);
    // The joined part brings a greater depth, so 9 replaces 8 as the deepest position.
    first.add(second);
    QCOMPARE(first.deepestAt(), 9);
    QCOMPARE(first.bottomMinutes(), 74.0);
    QCOMPARE(first.dives(), 4);
    QCOMPARE(first.lackingDepth(), 1);
    LogbookTotals none;
    // Adding an empty sum must leave the deepest dive as it was.
    second.add(none);
    QCOMPARE(second.deepestAt(), 9);
}

ORVANE_TEST_GUILESS_MAIN(TestLogbookTotals)
#include "tst_logbook_totals.moc"
