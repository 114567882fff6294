#include "DiveListFixture.h"
#include "ReadOnlyLogbook.h"
#include "StatisticsCharts.h"
#include "StatisticsQueries.h"

#include <QLocale>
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

private:
    static QList<QVariantMap> dives();
    DiveListFixture m_fixture;
};

void TestStatistics::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Every column TEXT, as another program might write them: numbers stay
    // text, and so do values that are no numbers.
    TestLogbook::create(m_fixture.path(), dives(), true);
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

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
