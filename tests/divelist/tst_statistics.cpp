#include "DiveListFixture.h"
#include "DiveProfile.h"
#include "IndexPage.h"
#include "ListCache.h"
#include "LogbookFingerprint.h"
#include "ReadOnlyLogbook.h"
#include "StatisticsCharts.h"
#include "StatisticsFigures.h"
#include "StatisticsQueries.h"
#include "StatisticsRow.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using orvane::LogbookStatistics;
using orvane::ReadOnlyLogbook;
namespace StatisticsQueries = orvane::StatisticsQueries;

// The figures of a small logbook whose number columns also hold empty values
// and text, and the chart picture drawn from them without a screen.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figures();
    void depthBins_data();
    void depthBins();
    void yearsWithoutDives_data();
    void yearsWithoutDives();
    void emptyLogbook();
    void chartPicture();
    void totalsInThePicture();
    void gasUseWorkedOutByHand();
    void gasUseOfTheListedDives();
    void gasUseAsShown_data();
    void gasUseAsShown();
    void gasUseWithoutDetails();
    void sameSummaryAsThePublishedIndex();
    void largeLogbookCountedInTwoHalves();
    void slimCopyGivesTheSameFigures_data();
    void slimCopyGivesTheSameFigures();
    void copyKeepsWhatTheGasUseNeeds_data();
    void copyKeepsWhatTheGasUseNeeds();
    void olderCopyIsMadeAnew();
    void damagedCopyIsPassedOver();

private:
    static QList<QVariantMap> dives();
    static QStringList everyFigure(const LogbookStatistics& s, bool metric);
    // The list's slim copy of the logbook, holding it as it is now.
    static QString copyBroughtUpToDate(const QString& logbook);
    static void createGasLogbook(const QString& path);
    DiveListFixture m_fixture;
    DiveListFixture m_gasFixture;
};

void TestStatistics::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Every column TEXT, as another program might write them: numbers stay
    // text, and so do values that are no numbers.
    TestLogbook::create(m_fixture.path(), dives(), true);
    createGasLogbook(m_gasFixture.path());
}

namespace {

orvane::Cylinder cylinder(std::optional<double> litres, std::optional<double> startBar,
                          std::optional<double> endBar, std::optional<double> oxygen,
                          std::optional<double> helium = std::nullopt)
{
    orvane::Cylinder c;
    if (litres)
        c.volume = *litres / 1000.0;
    if (startBar)
        c.startPressure = *startBar * 1e5;
    if (endBar)
        c.endPressure = *endBar * 1e5;
    c.oxygen = oxygen;
    c.helium = helium;
    return c;
}

orvane::DiveDetails details(QList<orvane::Cylinder> cylinders,
                            std::optional<double> meanDepth = std::nullopt,
                            std::optional<qint64> seconds = std::nullopt)
{
    orvane::DiveDetails d;
    d.cylinders = std::move(cylinders);
    d.meanDepth = meanDepth;
    d.durationSeconds = seconds;
    return d;
}

double litresPerMinute(double cubicMetresPerSecond)
{
    return cubicMetresPerSecond * 60.0 * 1000.0;
}

} // namespace

// Seven dives whose SAC is worked out by hand (one bar at the surface and
// one more for every ten metres of mean depth):
//  1  12 l EAN32 200 -> 70 bar, 52 min, 15 m:   12 x 130 / 52 / 2.5 = 12 l/min
//  2  15 l air 210 -> 90 bar, 2400 s exactly (bottom time 44), 20 m:
//                                              15 x 120 / 40 / 3   = 15 l/min
//  3  12 l trimix 21/35 200 -> 60, 7 l EAN50 200 -> 150, 60 min, 25 m:
//                                   12 x 140 / 60 / 3.5 = 8 and 7 x 50 / 60 / 3.5 = 1.67
//  4  12 l EAN36 200 -> 62, 45 min, no mean depth but a drawn profile of
//     17.6 m mean:                             12 x 138 / 45 / 2.76 = 13.33 l/min
//  5  oxygen, no volume: a pressure drop only, no SAC by volume
//  6  no cylinders
//  7  12 l EAN32 without its end pressure: no SAC
void TestStatistics::createGasLogbook(const QString& path)
{
    const QByteArray profile
        = orvane::DiveProfile({{0, 0}, {1, 18}, {44, 18}, {45, 0}}).serialize();
    TestLogbook::create(
        path,
        {
            {{"Dive Number", 101}, {"Date", "2021-04-17"}, {"Depth", 23.4}, {"Time (TBT)", 52}},
            {{"Dive Number", 102}, {"Date", "2021-04-18"}, {"Depth", 31.7}, {"Time (TBT)", 44}},
            {{"Dive Number", 103},
             {"Date", "2021-06-05"},
             {"Site Name", "Zenobia"},
             {"Depth", 48.2},
             {"Time (TBT)", 60}},
            {{"Dive Number", 104},
             {"Date", "2022-01-09"},
             {"Depth", 12.9},
             {"Time (TBT)", 45},
             {"Dive Proffile", profile}},
            {{"Dive Number", 105}, {"Date", "2022-01-10"}, {"Depth", 6.1}, {"Time (TBT)", 30}},
            {{"Dive Number", 106}, {"Date", "2022-02-11"}, {"Depth", 55.5}, {"Time (TBT)", 20}},
            {{"Dive Number", 107},
             {"Date", "2022-02-12"},
             {"Site Name", "Thistlegorm"},
             {"Depth", 27.8},
             {"Time (TBT)", 41}},
        });
    DetailsFixture::write(path, 1, details({cylinder(12, 200, 70, 0.32)}, 15.0));
    DetailsFixture::write(path, 2, details({cylinder(15, 210, 90, {})}, 20.0, 2400));
    DetailsFixture::write(
        path, 3, details({cylinder(12, 200, 60, 0.21, 0.35), cylinder(7, 200, 150, 0.50)}, 25.0));
    DetailsFixture::write(path, 4, details({cylinder(12, 200, 62, 0.36)}));
    DetailsFixture::write(path, 5, details({cylinder({}, 200, 120, 1.0)}, 4.0));
    DetailsFixture::write(path, 7, details({cylinder(12, 200, {}, 0.32)}, 18.0));
}

QList<QVariantMap> TestStatistics::dives()
{
    return {
        {{"Dive Number", "1"},
         {"Date", "2019-03-02"},
         {"Site Name", "Blue Hole"},
         {"Dive Buddy", "Anna"},
         {"Depth", "30.5"},
         {"Time (TBT)", "40"},
         {"Water Temperature", "24"}},
        {{"Dive Number", "2"},
         {"Date", "2019-03-03"},
         {"Site Name", " Blue Hole "},
         {"Dive Buddy", "Tom"},
         {"Depth", "deep"},
         {"Time (TBT)", "35"},
         {"Water Temperature", "12,5"}},
        {{"Dive Number", "3"},
         {"Date", "2020-08-10"},
         {"Site Name", "Canyon"},
         {"Dive Buddy", "Anna"},
         {"Depth", "42"},
         {"Time (TBT)", ""},
         {"Water Temperature", "8"}},
        {{"Dive Number", "4"},
         {"Date", "2021-01-01"},
         {"Site Name", "Blue Hole"},
         {"Depth", "9"},
         {"Time (TBT)", "75"}},
        {{"Dive Number", "5"},
         {"Date", "soon"},
         {"Site Name", ""},
         {"Depth", QVariant()},
         {"Time (TBT)", "50"}},
    };
}

void TestStatistics::figures()
{
    const ReadOnlyLogbook logbook(m_fixture.path());
    const LogbookStatistics s = StatisticsQueries::compute(logbook, true);

    QCOMPARE(s.dives, 5);
    QCOMPARE(s.bottomMinutes, 200.0);
    QCOMPARE(s.lackingTime, 1);
    QCOMPARE(s.lackingDepth, 2);
    QCOMPARE(s.lackingWaterTemperature, 3);
    QCOMPARE(s.lackingDate, 1);

    QVERIFY(s.deepest.found);
    QCOMPARE(s.deepest.value, 42.0);
    QCOMPARE(s.deepest.number.toString(), QStringLiteral("3"));
    QCOMPARE(s.deepest.site, QStringLiteral("Canyon"));
    QCOMPARE(s.deepest.date, QStringLiteral("2020-08-10"));
    QCOMPARE(s.longest.value, 75.0);
    QCOMPARE(s.longest.number.toString(), QStringLiteral("4"));
    QCOMPARE(s.coldest.value, 8.0);
    QCOMPARE(s.coldest.number.toString(), QStringLiteral("3"));

    // Blanks around a name do not make another site; empty names count nowhere.
    QCOMPARE(s.sites.size(), 2);
    QCOMPARE(s.sites[0].name, QStringLiteral("Blue Hole"));
    QCOMPARE(s.sites[0].dives, 3);
    QCOMPARE(s.sites[1].name, QStringLiteral("Canyon"));
    QCOMPARE(s.buddies.size(), 2);
    QCOMPARE(s.buddies[0].name, QStringLiteral("Anna"));
    QCOMPARE(s.buddies[0].dives, 2);

    QCOMPARE(s.years.size(), 3);
    QCOMPARE(s.years[0].year, 2019);
    QCOMPARE(s.years[0].dives, 2);
    QCOMPARE(s.years[0].minutes, 75.0);
    QCOMPARE(s.years[1].year, 2020);
    QCOMPARE(s.years[1].minutes, 0.0);
    QCOMPARE(s.years[2].year, 2021);
}

void TestStatistics::depthBins_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QList<double>>("edges");
    QTest::addColumn<QList<qint64>>("counts");

    // Depths 30.5, 42 and 9.
    QTest::newRow("10 m bins, empty ones between")
        << true << QList<double>{0, 10, 20, 30, 40} << QList<qint64>{1, 0, 0, 1, 1};
    QTest::newRow("30 ft bins") << false << QList<double>{0, 30} << QList<qint64>{1, 2};
}

void TestStatistics::depthBins()
{
    QFETCH(bool, metric);
    QFETCH(QList<double>, edges);
    QFETCH(QList<qint64>, counts);

    const ReadOnlyLogbook logbook(m_fixture.path());
    const LogbookStatistics s = StatisticsQueries::compute(logbook, metric);
    QList<double> foundEdges;
    QList<qint64> foundCounts;
    for (const auto& bin : s.depths) {
        foundEdges << bin.from;
        foundCounts << bin.dives;
    }
    QCOMPARE(foundEdges, edges);
    QCOMPARE(foundCounts, counts);
}

void TestStatistics::yearsWithoutDives_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<QList<qint64>>("counts");

    QTest::newRow("a break of two years shows as zero")
        << QStringList{"2015-06-01", "2018-02-03", "2018-09-09"}
        << QList<int>{2015, 2016, 2017, 2018} << QList<qint64>{1, 0, 0, 2};
    QTest::newRow("one year") << QStringList{"2020-01-01"} << QList<int>{2020} << QList<qint64>{1};
    // "0219" typed for "2019" would make eighteen hundred empty years.
    QTest::newRow("a stray year far off leaves the gaps out")
        << QStringList{"0219-05-01", "2019-05-02", "2021-01-01"} << QList<int>{219, 2019, 2021}
        << QList<qint64>{1, 1, 1};
}

void TestStatistics::yearsWithoutDives()
{
    QFETCH(QStringList, dates);
    QFETCH(QList<int>, years);
    QFETCH(QList<qint64>, counts);

    DiveListFixture fixture;
    QList<QVariantMap> rows;
    for (const QString& date : dates)
        rows.append({{"Date", date}, {"Time (TBT)", 30}});
    TestLogbook::create(fixture.path(), rows);
    const LogbookStatistics s = StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true);
    QList<int> foundYears;
    QList<qint64> foundCounts;
    for (const auto& year : s.years) {
        foundYears << year.year;
        foundCounts << year.dives;
        if (year.dives == 0)
            QCOMPARE(year.minutes, 0.0);
    }
    QCOMPARE(foundYears, years);
    QCOMPARE(foundCounts, counts);
}

void TestStatistics::emptyLogbook()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), {});
    const LogbookStatistics s = StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true);
    QCOMPARE(s.dives, 0);
    QVERIFY(!s.deepest.found);
    QVERIFY(s.years.isEmpty());
    QVERIFY(s.depths.isEmpty());
    QCOMPARE(orvane::StatisticsCharts::render(s, true).size(), orvane::StatisticsCharts::size());
}

void TestStatistics::chartPicture()
{
    const ReadOnlyLogbook logbook(m_fixture.path());
    const LogbookStatistics s = StatisticsQueries::compute(logbook, true);
    const QImage image = orvane::StatisticsCharts::render(s, true);
    QCOMPARE(image.size(), orvane::StatisticsCharts::size());

    // Bars are drawn in colour: count pixels that are neither white nor grey.
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.saturation() > 100)
                ++coloured;
        }
    }
    QVERIFY2(coloured > 2000, qPrintable(QString::number(coloured)));
}

// The copied or saved picture carries the totals: drawn above the charts and
// as the picture's description.
void TestStatistics::totalsInThePicture()
{
    const ReadOnlyLogbook logbook(m_fixture.path());
    const LogbookStatistics s = StatisticsQueries::compute(logbook, true);
    const QImage image = orvane::StatisticsCharts::render(s, true);
    const QString description = image.text(QStringLiteral("Description"));
    QVERIFY2(description.contains(QStringLiteral("Dives: 5")), qPrintable(description));
    QVERIFY(description.contains(QStringLiteral("Total bottom time: 3 h 20 min")));
    QVERIFY(description.contains(QStringLiteral("1 dive lacked a bottom time")));

    // Another total draws another picture, though the charts are the same.
    LogbookStatistics more = s;
    more.dives = 12345;
    const QImage other = orvane::StatisticsCharts::render(more, true);
    QVERIFY(other.text(QStringLiteral("Description")).contains(QStringLiteral("Dives: 12,345")));
    QVERIFY(other != image);
}

void TestStatistics::gasUseWorkedOutByHand()
{
    const QByteArray before = DiveListFixture::contents(m_gasFixture.path());
    const LogbookStatistics s
        = StatisticsQueries::compute(ReadOnlyLogbook(m_gasFixture.path()), true);
    const orvane::GasUseStatistics& gas = s.gasUse;

    QCOMPARE(gas.divesWithCylinders, 6);
    QCOMPARE(gas.divesWithSac, 4);
    // (12 + 15 + 9.67 + 13.33) / 4
    QCOMPARE(litresPerMinute(gas.meanSac), 12.5);

    QCOMPARE(gas.years.size(), 2);
    QCOMPARE(gas.years[0].year, 2021);
    QCOMPARE(gas.years[0].dives, 3);
    QCOMPARE(litresPerMinute(gas.years[0].sac), (12.0 + 15.0 + 29.0 / 3) / 3);
    QCOMPARE(gas.years[1].year, 2022);
    QCOMPARE(litresPerMinute(gas.years[1].sac), 40.0 / 3);

    QCOMPARE(gas.months.size(), 3);
    QCOMPARE(gas.months[0].year, 2021);
    QCOMPARE(gas.months[0].month, 4);
    QCOMPARE(gas.months[0].dives, 2);
    QCOMPARE(litresPerMinute(gas.months[0].sac), 13.5);
    QCOMPARE(gas.months[1].month, 6);
    QCOMPARE(litresPerMinute(gas.months[1].sac), 29.0 / 3);
    QCOMPARE(gas.months[2].year, 2022);
    QCOMPARE(gas.months[2].month, 1);

    // Each cylinder's share of the dive: 7 l, then 12 l three times, 15 l.
    QCOMPARE(gas.sizes.size(), 3);
    QCOMPARE(gas.sizes[0].volume, 0.007);
    QCOMPARE(gas.sizes[0].cylinders, 1);
    QCOMPARE(litresPerMinute(gas.sizes[0].sac), 5.0 / 3);
    QCOMPARE(gas.sizes[1].volume, 0.012);
    QCOMPARE(gas.sizes[1].cylinders, 3);
    QCOMPARE(litresPerMinute(gas.sizes[1].sac), (12.0 + 8.0 + 40.0 / 3) / 3);
    QCOMPARE(gas.sizes[2].cylinders, 1);
    QCOMPARE(litresPerMinute(gas.sizes[2].sac), 15.0);

    // A dive counts once for each gas it carried; the deepest is its depth.
    QStringList names;
    QList<qint64> counts;
    QList<double> deepest;
    QStringList deepestDives;
    for (const orvane::GasUseStatistics::Gas& g : gas.gases) {
        names << g.mix.name();
        counts << g.dives;
        deepest << g.deepest.value;
        deepestDives << g.deepest.number.toString();
    }
    QCOMPARE(names, (QStringList{"Air", "EAN32", "EAN36", "EAN50", "Oxygen", "Trimix 21/35"}));
    QCOMPARE(counts, (QList<qint64>{1, 2, 1, 1, 1, 1}));
    QCOMPARE(deepest, (QList<double>{31.7, 27.8, 12.9, 48.2, 6.1, 48.2}));
    QCOMPARE(deepestDives, (QStringList{"102", "107", "104", "103", "105", "103"}));
    QCOMPARE(gas.gases[1].deepest.site, QStringLiteral("Thistlegorm"));

    QCOMPARE(DiveListFixture::contents(m_gasFixture.path()), before);
}

// The list's dives only: the second and third.
void TestStatistics::gasUseOfTheListedDives()
{
    const std::vector<qint64> listed{3, 2};
    const LogbookStatistics s
        = StatisticsQueries::compute(ReadOnlyLogbook(m_gasFixture.path()), true, &listed);
    QCOMPARE(s.dives, 2);
    QCOMPARE(s.deepest.value, 48.2);
    QCOMPARE(s.bottomMinutes, 104.0);
    QCOMPARE(s.gasUse.divesWithCylinders, 2);
    QCOMPARE(s.gasUse.divesWithSac, 2);
    QCOMPARE(litresPerMinute(s.gasUse.meanSac), (15.0 + 29.0 / 3) / 2);
    QCOMPARE(s.gasUse.gases.size(), 3);
    QCOMPARE(s.gasUse.gases[0].mix.name(), QStringLiteral("Air"));

    const std::vector<qint64> none;
    const LogbookStatistics empty
        = StatisticsQueries::compute(ReadOnlyLogbook(m_gasFixture.path()), true, &none);
    QCOMPARE(empty.dives, 0);
    QCOMPARE(empty.gasUse.divesWithCylinders, 0);
}

void TestStatistics::gasUseAsShown_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("firstMonth");
    QTest::addColumn<QStringList>("twelveLitres");
    QTest::addColumn<QStringList>("deepestAir");

    QTest::newRow("metric") << true
                            << QStringList{"Mean SAC: 12.5 l/min over 4 dives",
                                           "2 dives with cylinders had no SAC (a volume, both "
                                           "pressures, the time and the mean depth are needed)"}
                            << QStringList{"2021-04", "2", "13.5 l/min"}
                            << QStringList{"12 l", "3", "11.1 l/min"}
                            << QStringList{"Air", "1", "31.7 m"};
    // The same dives in a logbook kept in feet: stored SI values shown in
    // cubic feet; the depths are the logbook's own.
    QTest::newRow("imperial") << false
                              << QStringList{"Mean SAC: 0.44 cuft/min over 4 dives",
                                             "2 dives with cylinders had no SAC (a volume, both "
                                             "pressures, the time and the mean depth are needed)"}
                              << QStringList{"2021-04", "2", "0.48 cuft/min"}
                              << QStringList{"0.42 cuft", "3", "0.39 cuft/min"}
                              << QStringList{"Air", "1", "31.7 ft"};
}

void TestStatistics::gasUseAsShown()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, firstMonth);
    QFETCH(QStringList, twelveLitres);
    QFETCH(QStringList, deepestAir);

    namespace Figures = orvane::StatisticsFigures;
    // Counted as metric, so that the drawn profile's mean depth is the same.
    const LogbookStatistics s
        = StatisticsQueries::compute(ReadOnlyLogbook(m_gasFixture.path()), true);
    QCOMPARE(Figures::gasUseLines(s, metric), lines);
    const QList<QStringList> overTime = Figures::sacOverTime(s, metric);
    QCOMPARE(overTime.size(), 5); // 2021, two months, 2022, one month
    QCOMPARE(overTime[0].first(), QStringLiteral("2021"));
    QCOMPARE(overTime[1], firstMonth);
    QCOMPARE(overTime[3].first(), QStringLiteral("2022"));
    QCOMPARE(Figures::sacBySize(s, metric).value(1), twelveLitres);
    QCOMPARE(Figures::gases(s, metric).value(0), deepestAir);
}

// A logbook from before the details: nothing to count, nothing added.
void TestStatistics::gasUseWithoutDetails()
{
    const QByteArray before = DiveListFixture::contents(m_fixture.path());
    const LogbookStatistics s = StatisticsQueries::compute(ReadOnlyLogbook(m_fixture.path()), true);
    QCOMPARE(s.gasUse.divesWithCylinders, 0);
    QVERIFY(s.gasUse.gases.isEmpty());
    QCOMPARE(orvane::StatisticsFigures::gasUseLines(s, true),
             QStringList{"No dive has its cylinders recorded"});
    QCOMPARE(DiveListFixture::contents(m_fixture.path()), before);
}

// The statistics and the published index sum the same dives up alike:
// "inf" and "12,5" are no numbers to either.
void TestStatistics::sameSummaryAsThePublishedIndex()
{
    DiveListFixture fixture;
    const QList<QVariantMap> rows{
        {{"Site Name", "Gap"}, {"Depth", "inf"}, {"Time (TBT)", "45"}},
        {{"Site Name", "Dropoff"}, {"Depth", "17.5"}, {"Time (TBT)", "12,5"}},
        {{"Site Name", "Lagoon"}, {"Depth", "deep"}, {"Time (TBT)", "31"}},
        {{"Site Name", "Pinnacle"}, {"Depth", "12"}, {"Time (TBT)", "inf"}},
    };
    TestLogbook::create(fixture.path(), rows, true);
    const LogbookStatistics s = StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true);
    QCOMPARE(s.bottomMinutes, 76.0);
    QCOMPARE(s.deepest.value, 17.5);
    QCOMPARE(s.deepest.site, QStringLiteral("Dropoff"));

    QList<orvane::IndexEntry> entries;
    for (const QVariantMap& row : rows)
        entries.append({QVariant(), QVariant(), row["Site Name"].toString(), QString(),
                        row["Depth"], row["Time (TBT)"], QString()});
    const QString index = orvane::IndexPage::html(entries, QString(), true);
    QVERIFY2(index.contains(QStringLiteral("4 dives, 1.3 hours under water, deepest 17.5 m at "
                                           "Dropoff.")),
             qPrintable(index));
}

// A large logbook is counted in two halves at once: the halves add up to
// the whole, and the first of equal records stays the first.
void TestStatistics::largeLogbookCountedInTwoHalves()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), {});
    // 30,000 dives; the deepest (77.7 m) twice, in the first half and the
    // second; the coldest (1.5) only in the second; one site in each half.
    TestLogbook::execute(
        fixture.path(),
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Date\", \"Site Name\", "
            "\"Depth\", \"Time (TBT)\", \"Water Temperature\") SELECT i, "
            "printf('%d-06-01', 2000 + i % 7), CASE WHEN i <= 15000 THEN 'North' ELSE 'South' END, "
            "CASE WHEN i IN (4242, 27182) THEN 77.7 ELSE i % 40 END, 30 + i % 3, "
            "CASE WHEN i = 29999 THEN 1.5 ELSE 10 + i % 5 END FROM n"));
    const LogbookStatistics s = StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true);
    QCOMPARE(s.dives, 30000);
    QCOMPARE(s.bottomMinutes, 30000 * 31.0);
    QCOMPARE(s.deepest.value, 77.7);
    QCOMPARE(s.deepest.number.toString(), QStringLiteral("4242"));
    QCOMPARE(s.coldest.number.toString(), QStringLiteral("29999"));
    QCOMPARE(s.sites.size(), 2);
    QCOMPARE(s.sites[0].name, QStringLiteral("North"));
    QCOMPARE(s.sites[0].dives, 15000);
    QCOMPARE(s.sites[1].dives, 15000);
    QCOMPARE(s.years.size(), 7);
    qint64 dives = 0;
    for (const auto& year : s.years)
        dives += year.dives;
    QCOMPARE(dives, 30000);
    QCOMPARE(s.depths.size(), 8); // 0 to 70 m
    QCOMPARE(s.depths.last().dives, 2);

    // The list's dives only, from both halves.
    const std::vector<qint64> listed{27182, 3, 29999};
    const LogbookStatistics some
        = StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true, &listed);
    QCOMPARE(some.dives, 3);
    QCOMPARE(some.deepest.number.toString(), QStringLiteral("27182"));
    QCOMPARE(some.coldest.value, 1.5);

    // From the list's slim copy too, whose halves count the gas use as well:
    // 12 l x 130 bar / 30 min / 2.5 bar = 20.8 l/min, 12 x 130 / 32 / 2.5
    // = 19.5 and 12 x 100 / 32 / 2.5 = 15; the first of the two deepest
    // holds the record of the gas.
    for (qint64 dive : {4242, 27182})
        DetailsFixture::write(fixture.path(), dive, details({cylinder(12, 200, 70, 0.32)}, 15.0));
    DetailsFixture::write(fixture.path(), 29999, details({cylinder(12, 200, 100, 0.32)}, 15.0));
    copyBroughtUpToDate(fixture.path());
    const LogbookStatistics fromCopy = StatisticsQueries::compute(fixture.path(), true);
    QCOMPARE(orvane::StatisticsFigures::gasUseLines(fromCopy, true).value(0),
             QStringLiteral("Mean SAC: 18.4 l/min over 3 dives"));
    QCOMPARE(fromCopy.gasUse.gases.value(0).deepest.number.toString(), QStringLiteral("4242"));
    QCOMPARE(everyFigure(fromCopy, true),
             everyFigure(StatisticsQueries::compute(ReadOnlyLogbook(fixture.path()), true), true));
    const LogbookStatistics someFromCopy
        = StatisticsQueries::compute(fixture.path(), true, &listed);
    QCOMPARE(someFromCopy.gasUse.divesWithSac, 2);
    QCOMPARE(someFromCopy.gasUse.gases.value(0).deepest.number.toString(), QStringLiteral("27182"));
}

// Every figure the window shows, and the counts behind the charts.
QStringList TestStatistics::everyFigure(const LogbookStatistics& s, bool metric)
{
    namespace Figures = orvane::StatisticsFigures;
    QStringList all = Figures::lines(s, metric) + Figures::gasUseLines(s, metric);
    for (const auto& site : s.sites)
        all << site.name + QString::number(site.dives);
    for (const auto& buddy : s.buddies)
        all << buddy.name + QString::number(buddy.dives);
    for (const auto& year : s.years)
        all << QStringLiteral("%1 %2 %3").arg(year.year).arg(year.dives).arg(year.minutes);
    for (const auto& bin : s.depths)
        all << QStringLiteral("%1 %2").arg(bin.from).arg(bin.dives);
    for (const QStringList& row : Figures::sacOverTime(s, metric) + Figures::sacBySize(s, metric)
             + Figures::gases(s, metric))
        all << row.join(u' ');
    return all;
}

QString TestStatistics::copyBroughtUpToDate(const QString& logbook)
{
    const QString copyPath = orvane::ListCache::pathFor(logbook);
    orvane::ListCache copy(copyPath);
    copy.refresh(ReadOnlyLogbook(logbook), orvane::LogbookFingerprint::of(logbook));
    if (!copy.isCurrent(logbook))
        qFatal("The slim copy of %s is behind", qPrintable(logbook));
    return copyPath;
}

void TestStatistics::slimCopyGivesTheSameFigures_data()
{
    QTest::addColumn<QString>("logbook");
    QTest::addColumn<QString>("secondDive"); // its number
    QTest::newRow("numbers kept as text") << m_fixture.path() << "2";
    QTest::newRow("dives with cylinders") << m_gasFixture.path() << "102";
}

// The list's slim copy, when it holds the logbook as it is, gives the
// figures the logbook gives; a copy that is behind is not read.
void TestStatistics::slimCopyGivesTheSameFigures()
{
    QFETCH(QString, logbook);
    QFETCH(QString, secondDive);
    const auto shown = [](const LogbookStatistics& s) { return everyFigure(s, true); };
    const QStringList fromLogbook
        = shown(StatisticsQueries::compute(ReadOnlyLogbook(logbook), true));

    const QString copyPath = orvane::ListCache::pathFor(logbook);
    {
        orvane::ListCache copy(copyPath);
        copy.refresh(ReadOnlyLogbook(logbook), orvane::LogbookFingerprint::of(logbook));
        QVERIFY(copy.isCurrent(logbook));
    }
    QCOMPARE(shown(StatisticsQueries::compute(logbook, true)), fromLogbook);

    // The figures come from the copy: a dive made deeper there shows.
    orvane::StatisticsRow deeper;
    deeper.depth = 987.5;
    TestLogbook::execute(
        copyPath,
        QStringLiteral("UPDATE \"Statistics\" SET \"Dive\" = X'%1' WHERE \"Row\" = 2")
            .arg(QString::fromLatin1(deeper.packed().toHex())));
    const LogbookStatistics fromCopy = StatisticsQueries::compute(logbook, true);
    QCOMPARE(fromCopy.deepest.value, 987.5);
    QCOMPARE(fromCopy.deepest.number.toString(), secondDive);

    // A write to the logbook since (here of a value no figure reads) leaves
    // the copy behind: the logbook is read again.
    TestLogbook::execute(logbook,
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET "
                                        "\"Location\" = 'Harbour wall' WHERE rowid = 1"));
    QCOMPARE(shown(StatisticsQueries::compute(logbook, true)), fromLogbook);
}

void TestStatistics::copyKeepsWhatTheGasUseNeeds_data()
{
    QTest::addColumn<QByteArray>("profile"); // of the second dive
    QTest::addColumn<bool>("metric");
    QTest::addColumn<bool>("editedSince"); // its end pressure 110 bar once the copy is made
    QTest::addColumn<QString>("meanSac"); // as the window shows it

    const QByteArray drawn = orvane::DiveProfile({{0, 0}, {1, 18}, {44, 18}, {45, 0}}).serialize();
    // The first dive alone: 15 l x 150 bar / 50 min / 3 bar = 15 l/min.
    QTest::newRow("no profile") << QByteArray() << true << false
                                << "Mean SAC: 15 l/min over 1 dive";
    // A point that is no number: the whole profile is unreadable.
    QTest::newRow("unreadable profile") << QByteArray("orvane-profile 1\n0 0\n1 eighteen\n45 0\n")
                                        << true << false << "Mean SAC: 15 l/min over 1 dive";
    QTest::newRow("profile of one point") << orvane::DiveProfile({{10, 18}}).serialize() << true
                                          << false << "Mean SAC: 15 l/min over 1 dive";
    // 12 l x 138 bar / 45 min / 2.76 bar = 13.33 l/min, with the first 14.17.
    QTest::newRow("drawn profile") << drawn << true << false << "Mean SAC: 14.2 l/min over 2 dives";
    // Drawn in feet: 17.6 ft is 5.36 m, 12 l x 138 bar / 45 min / 1.536 bar
    // = 23.95 l/min; the first dive's 0.53 cuft/min with it, 0.69 cuft/min.
    QTest::newRow("drawn in feet")
        << drawn << false << false << "Mean SAC: 0.69 cuft/min over 2 dives";
    // 12 l x 90 bar / 45 min / 2.76 bar = 8.70 l/min: (15 + 8.70) / 2.
    QTest::newRow("edited since the copy was made")
        << drawn << true << true << "Mean SAC: 11.8 l/min over 2 dives";
}

// What the gas use needs of a dive is kept in the list's slim copy, the
// mean depth of its drawn profile among it: counted from the copy, the
// figures are those the logbook gives, however the profile is.
void TestStatistics::copyKeepsWhatTheGasUseNeeds()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, metric);
    QFETCH(bool, editedSince);
    QFETCH(QString, meanSac);

    DiveListFixture fixture;
    const QString logbook = fixture.path();
    QVariantMap second{{"Dive Number", 2}, {"Date", "2023-05-06"}, {"Time (TBT)", 45}};
    if (!profile.isNull())
        second.insert("Dive Proffile", profile);
    TestLogbook::create(logbook,
                        {{{"Dive Number", 1}, {"Date", "2023-05-05"}, {"Time (TBT)", 50}}, second});
    DetailsFixture::write(logbook, 1, details({cylinder(15, 200, 50, {})}, 20.0));
    DetailsFixture::write(logbook, 2, details({cylinder(12, 200, 62, 0.32)}));
    const QString copyPath = copyBroughtUpToDate(logbook);
    if (editedSince) {
        DetailsFixture::write(logbook, 2, details({cylinder(12, 200, 110, 0.32)}));
        QVERIFY(!orvane::ListCache(copyPath).isCurrent(logbook));
        copyBroughtUpToDate(logbook);
    }

    const LogbookStatistics fromCopy = StatisticsQueries::compute(logbook, metric);
    QCOMPARE(orvane::StatisticsFigures::gasUseLines(fromCopy, metric).value(0), meanSac);
    const LogbookStatistics fromLogbook
        = StatisticsQueries::compute(ReadOnlyLogbook(logbook), metric);
    QCOMPARE(everyFigure(fromCopy, metric), everyFigure(fromLogbook, metric));
    QCOMPARE(fromCopy.gasUse.meanSac, fromLogbook.gasUse.meanSac);

    // And only of the dives a list shows.
    const std::vector<qint64> listed{2};
    const LogbookStatistics listedOnly = StatisticsQueries::compute(logbook, metric, &listed);
    QCOMPARE(listedOnly.dives, 1);
    QCOMPARE(listedOnly.gasUse.divesWithCylinders, 1);
    QCOMPARE(listedOnly.gasUse.divesWithSac, fromLogbook.gasUse.divesWithSac - 1);
}

// A copy made by an earlier version, without what the statistics now read,
// is made anew rather than read wrongly: until it is brought up to date the
// logbook is counted.
void TestStatistics::olderCopyIsMadeAnew()
{
    DiveListFixture fixture;
    const QString logbook = fixture.path();
    TestLogbook::create(logbook, dives(), true);
    const QString copyPath = copyBroughtUpToDate(logbook);
    // As the version before kept it: the list's values only.
    TestLogbook::execute(copyPath, QStringLiteral("DROP TABLE \"Statistics\""));
    TestLogbook::execute(copyPath, QStringLiteral("PRAGMA user_version = 2"));

    const LogbookStatistics s = StatisticsQueries::compute(logbook, true);
    QCOMPARE(s.dives, 5);
    QCOMPARE(s.deepest.value, 42.0);
    QCOMPARE(s.sites.value(0).dives, 3);
    orvane::ListCache copy(copyPath);
    QVERIFY(copy.fingerprint().isEmpty());
    QCOMPARE(copy.count(), 0);
    QVERIFY(copy.refresh(ReadOnlyLogbook(logbook), orvane::LogbookFingerprint::of(logbook)));
    QCOMPARE(TestLogbook::query(copyPath, QStringLiteral("SELECT count(*) FROM \"Statistics\""),
                                TestLogbook::Numbers::AsDouble)
                 .values.value(0)
                 .value(0),
             QVariant(5.0));
    QCOMPARE(everyFigure(StatisticsQueries::compute(logbook, true), true), everyFigure(s, true));
}

// A copy whose statistics cannot be read is only a cache: the logbook
// itself is counted, and the figures are the same.
void TestStatistics::damagedCopyIsPassedOver()
{
    DiveListFixture fixture;
    const QString logbook = fixture.path();
    TestLogbook::create(logbook, dives(), true);
    const QString copyPath = copyBroughtUpToDate(logbook);
    TestLogbook::execute(
        copyPath, QStringLiteral("UPDATE \"Statistics\" SET \"Dive\" = X'0102' WHERE \"Row\" = 3"));
    QVERIFY(orvane::ListCache(copyPath).isCurrent(logbook));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read the logbook itself"));
    const LogbookStatistics s = StatisticsQueries::compute(logbook, true);
    QCOMPARE(s.deepest.value, 42.0);
    QCOMPARE(s.deepest.number.toString(), QStringLiteral("3"));
    QCOMPARE(everyFigure(s, true),
             everyFigure(StatisticsQueries::compute(ReadOnlyLogbook(logbook), true), true));
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
