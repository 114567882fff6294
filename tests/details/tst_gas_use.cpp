/*
 * Checks gas consumption, mean depth, unit conversion and the naming of gas mixes against numbers
 * that can be redone on paper. Qt Test runs a slot ending in _data first and then calls the slot
 * of the same name once for every row. GasUse takes cubic metres, pascals, seconds and metres, and
 * its figures turn into metric or imperial text when a LogbookUnits object is passed along with
 * them. The slots share no state, so their order does not matter.
 */
#include "DiveProfile.h"
#include "GasMix.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "TestGroup.h"

#include <QTest>

using namespace orvane;

// Test columns carry their values by meta type, so these types have to be declared, at global
// scope, before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(QList<orvane::Cylinder>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QList<orvane::ProfilePoint>)

namespace {

// Turns everyday diving units into the base units that GasUse reads: 12 litres become 0.012 cubic
// metres, and 200 bar become 2.0e7 pascals. Oxygen and helium keep their defaults.
Cylinder cylinder(std::optional<double> litres, double startBar, double endBar)
{
    Cylinder c;
    // Without litres the volume stays unset, which is not the same as zero: the figure then
    // becomes a pressure per minute.
    if (litres)
        c.volume = *litres / 1000.0;
    c.startPressure = startBar * 1e5;
    c.endPressure = endBar * 1e5;
    return c;
}

} // namespace

// Gas use worked out by hand: one bar at the surface and one more for every
// ten metres, the whole dive's time for every cylinder.
class TestGasUse : public QObject
{
    Q_OBJECT

private slots:
    void figuresWorkedOutByHand_data();
    void figuresWorkedOutByHand();
    void workingShowsEveryStep_data();
    void workingShowsEveryStep();
    void meanDepthOfADrawnProfile_data();
    void meanDepthOfADrawnProfile();
    void unitsBothWays_data();
    void unitsBothWays();
    void gasNames_data();
    void gasNames();
    void gasOrder();
};

// The expected lists are one longer than the list of cylinders, because the dive has an entry of
// its own. An empty text means that no figure can be given.
void TestGasUse::figuresWorkedOutByHand_data()
{
    QTest::addColumn<QList<Cylinder>>("cylinders");
    QTest::addColumn<std::optional<double>>("minutes");
    QTest::addColumn<std::optional<double>>("meanDepth");
    QTest::addColumn<QStringList>("metric"); // each cylinder's figure, then the dive's
    QTest::addColumn<QStringList>("imperial");

    // 12 l x 150 bar / 45 min / 2.5 bar = 16 l/min
    QTest::newRow("one cylinder") << QList<Cylinder>{cylinder(12.0, 200, 50)}
                                  << std::optional<double>(45) << std::optional<double>(15.0)
                                  << QStringList{QStringLiteral("16 l/min"),
                                                 QStringLiteral("16 l/min")}
                                  << QStringList{QStringLiteral("0.57 cuft/min"),
                                                 QStringLiteral("0.57 cuft/min")};
    // 12 x 140 / 50 / 3 = 11.2; 7 x 100 / 50 / 3 = 4.67; together 15.87
    QTest::newRow("two cylinders add up")
        << QList<Cylinder>{cylinder(12.0, 200, 60), cylinder(7.0, 200, 100)}
        << std::optional<double>(50) << std::optional<double>(20.0)
        << QStringList{QStringLiteral("11.2 l/min"), QStringLiteral("4.7 l/min"),
                       QStringLiteral("15.9 l/min")}
        << QStringList{QStringLiteral("0.4 cuft/min"), QStringLiteral("0.16 cuft/min"),
                       QStringLiteral("0.56 cuft/min")};
    // 120 bar / 40 min / 2 = 1.5 bar/min = 21.76 psi/min
    QTest::newRow("no volume: pressure per minute")
        << QList<Cylinder>{cylinder(std::nullopt, 200, 80)} << std::optional<double>(40)
        << std::optional<double>(10.0)
        << QStringList{QStringLiteral("1.5 bar/min"), QStringLiteral("1.5 bar/min")}
        << QStringList{QStringLiteral("21.8 psi/min"), QStringLiteral("21.8 psi/min")};
    // The second cylinder gives 100 bar / 50 min / 3 bar = 0.67 bar/min. That cannot be added to
    // 11.2 l/min, and the first cylinder alone would make the total too low, so the dive has no
    // figure.
    QTest::newRow("no volume on one of two: no figure for the dive")
        << QList<Cylinder>{cylinder(12.0, 200, 60), cylinder(std::nullopt, 200, 100)}
        << std::optional<double>(50) << std::optional<double>(20.0)
        << QStringList{QStringLiteral("11.2 l/min"), QStringLiteral("0.67 bar/min"), QString()}
        << QStringList{QStringLiteral("0.4 cuft/min"), QStringLiteral("9.7 psi/min"), QString()};
    QTest::newRow("no profile and no mean depth")
        << QList<Cylinder>{cylinder(12.0, 200, 50)} << std::optional<double>(45)
        << std::optional<double>() << QStringList{QString(), QString()}
        << QStringList{QString(), QString()};
    QTest::newRow("no duration") << QList<Cylinder>{cylinder(12.0, 200, 50)}
                                 << std::optional<double>() << std::optional<double>(15.0)
                                 << QStringList{QString(), QString()}
                                 << QStringList{QString(), QString()};
    // An end pressure 150 bar above the start must give no figure at all, not a rate of -16 l/min.
    QTest::newRow("pressure rose")
        << QList<Cylinder>{cylinder(12.0, 50, 200)} << std::optional<double>(45)
        << std::optional<double>(15.0) << QStringList{QString(), QString()}
        << QStringList{QString(), QString()};
    // A cylinder without readings is left out of the sum, unlike one that has pressures but no
    // volume. A mean depth of 0.0 is a real value and means 1 bar: 10 l x 100 bar / 25 min / 1 bar
    // = 40 l/min, which is 40 / 28.32 = 1.41 cuft/min.
    QTest::newRow("only the second cylinder was read")
        << QList<Cylinder>{Cylinder{}, cylinder(10.0, 210, 110)} << std::optional<double>(25)
        << std::optional<double>(0.0)
        << QStringList{QString(), QStringLiteral("40 l/min"), QStringLiteral("40 l/min")}
        << QStringList{QString(), QStringLiteral("1.41 cuft/min"), QStringLiteral("1.41 cuft/min")};
    QTest::newRow("no cylinders") << QList<Cylinder>{} << std::optional<double>(45)
                                  << std::optional<double>(15.0) << QStringList{QString()}
                                  << QStringList{QString()};
}

void TestGasUse::figuresWorkedOutByHand()
{
    QFETCH(QList<Cylinder>, cylinders);
    QFETCH(std::optional<double>, minutes);
    QFETCH(std::optional<double>, meanDepth);
    QFETCH(QStringList, metric);
    QFETCH(QStringList, imperial);

    // GasUse takes seconds, so 45 minutes become 2700. A missing time is passed on as missing,
    // since zero would be a divisor.
    const GasUse use(cylinders, minutes ? std::optional<double>(*minutes * 60) : std::nullopt,
                     meanDepth);
    for (const bool isMetric : {true, false}) {
        const LogbookUnits units(isMetric);
        QStringList figures;
        for (const GasUse::Figure& figure : use.cylinders())
            figures << use.rateText(figure, units);
        figures << use.rateText(use.dive(), units);
        QCOMPARE(figures, isMetric ? metric : imperial);
    }
    // An empty text alone gives the diver no reason, so a figure of kind None has to say what is
    // missing.
    if (use.dive().kind == GasUse::Figure::Kind::None)
        QVERIFY(!use.dive().missing.isEmpty());
}

void TestGasUse::workingShowsEveryStep_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("working");
    QTest::newRow("metric") << true
                            << QStringLiteral("12 l x 150 bar / 45 min / 2.5 bar (mean depth 15 "
                                              "m) = 16 l/min");
    // The result comes from unrounded values: 12 l is 0.4238 cuft and 16 / 28.3168 = 0.565, shown
    // as 0.57. Working it again from the rounded 0.42 in the text would give 0.56, so the parts
    // must not be rounded before the division.
    QTest::newRow("imperial") << false
                              << QStringLiteral("0.42 cuft x 2175.6 psi / 45 min / 36.26 psi "
                                                "(mean depth 49.2 ft) = 0.57 cuft/min");
}

void TestGasUse::workingShowsEveryStep()
{
    QFETCH(bool, metric);
    QFETCH(QString, working);
    const GasUse use({cylinder(12.0, 200, 50)}, 2700.0, 15.0);
    QCOMPARE(use.working(use.dive(), LogbookUnits(metric)), working);

    const GasUse unknown({cylinder(12.0, 200, 50)}, 2700.0, std::nullopt);
    QCOMPARE(unknown.working(unknown.dive(), LogbookUnits(metric)),
             QStringLiteral("needs the mean depth"));
}

void TestGasUse::meanDepthOfADrawnProfile_data()
{
    QTest::addColumn<QList<ProfilePoint>>("points");
    QTest::addColumn<bool>("metric");
    QTest::addColumn<std::optional<double>>("metres");
    // Depth runs in a straight line between two points, so going from 0 to 20 in 5 minutes counts
    // as 5 x 10. Each stretch is weighted by its time; averaging the four depths would give 10.
    const QList<ProfilePoint> square{{0, 0}, {5, 20}, {35, 20}, {40, 0}};
    // (5 x 10 + 30 x 20 + 5 x 10) / 40 = 17.5
    QTest::newRow("metres") << square << true << std::optional<double>(17.5);
    // The same drawn numbers now mean feet, but the mean is returned in metres: 17.5 x 0.3048 =
    // 5.334.
    QTest::newRow("feet") << square << false << std::optional<double>(17.5 * 0.3048);
    QTest::newRow("one point") << QList<ProfilePoint>{{3, 10}} << true << std::optional<double>();
    // Both points lie at the same time, so the total time to divide by is zero and there is no
    // mean.
    QTest::newRow("no time") << QList<ProfilePoint>{{3, 10}, {3, 12}} << true
                             << std::optional<double>();
}

void TestGasUse::meanDepthOfADrawnProfile()
{
    QFETCH(QList<ProfilePoint>, points);
    QFETCH(bool, metric);
    QFETCH(std::optional<double>, metres);
    const std::optional<double> mean
        = GasUse::meanDepthOf(DiveProfile(points), LogbookUnits(metric));
    // A failed QCOMPARE leaves the slot, so once this one has passed, both values exist when the
    // next one dereferences them.
    QCOMPARE(mean.has_value(), metres.has_value());
    if (metres)
        QCOMPARE(*mean, *metres);
}

void TestGasUse::unitsBothWays_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<double>("si");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("bar") << true << 2.0e7 << 200.0 << QStringLiteral("pressure");
    QTest::newRow("psi") << false << 2.06842718e7 << 3000.0 << QStringLiteral("pressure");
    QTest::newRow("litres") << true << 0.0111 << 11.1 << QStringLiteral("volume");
    QTest::newRow("cubic feet") << false << 0.028316846592 << 1.0 << QStringLiteral("volume");
    QTest::newRow("kg") << true << 6.5 << 6.5 << QStringLiteral("mass");
    QTest::newRow("lb") << false << 4.5359237 << 10.0 << QStringLiteral("mass");
}

void TestGasUse::unitsBothWays()
{
    QFETCH(bool, metric);
    QFETCH(double, si);
    QFETCH(double, shown);
    QFETCH(QString, quantity);
    const LogbookUnits units(metric);
    double out = 0;
    double back = 0;
    // Whatever is neither pressure nor volume is converted as a mass, so a new quantity in the
    // rows needs its own branch here.
    if (quantity == QLatin1String("pressure")) {
        out = units.pressureFromPascals(si);
        back = units.pressureToPascals(out);
    } else if (quantity == QLatin1String("volume")) {
        out = units.volumeFromCubicMetres(si);
        back = units.volumeToCubicMetres(out);
    } else {
        out = units.massFromKilograms(si);
        back = units.massToKilograms(out);
    }
    QVERIFY2(qAbs(out - shown) < 0.01, qPrintable(QString::number(out, 'g', 12)));
    // Converting there and back may change the stored number by one part in 10^12 at most, for
    // 2.0e7 Pa that is 0.00002 Pa, so repeated editing does not make it drift.
    QVERIFY2(qAbs(back - si) <= qAbs(si) * 1e-12, qPrintable(QString::number(back, 'g', 17)));
}

// What a cylinder held, from its stored fractions, as the statistics name
// and count it.
void TestGasUse::gasNames_data()
{
    QTest::addColumn<std::optional<double>>("oxygen");
    QTest::addColumn<std::optional<double>>("helium");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");

    using Kind = GasMix::Kind;
    // An empty optional of the column's exact type. Passing std::nullopt directly would give the
    // row a value of another type.
    const std::optional<double> none;
    QTest::newRow("air") << std::optional<double>(0.21) << none << int(Kind::Air) << "Air";
    QTest::newRow("air as a computer rounds it")
        << std::optional<double>(0.209) << std::optional<double>(0.0) << int(Kind::Air) << "Air";
    QTest::newRow("EAN32") << std::optional<double>(0.32) << none << int(Kind::Nitrox) << "EAN32";
    QTest::newRow("EAN36, a fraction off")
        << std::optional<double>(0.3604) << none << int(Kind::Nitrox) << "EAN36";
    QTest::newRow("trimix 21/35") << std::optional<double>(0.21) << std::optional<double>(0.35)
                                  << int(Kind::Trimix) << "Trimix 21/35";
    QTest::newRow("O2 100") << std::optional<double>(1.0) << none << int(Kind::Oxygen) << "Oxygen";
    QTest::newRow("missing O2 % is air") << none << none << int(Kind::Air) << "Air";
    // Missing oxygen counts as 21 percent beside helium too.
    QTest::newRow("missing O2 % with helium")
        << none << std::optional<double>(0.44) << int(Kind::Trimix) << "Trimix 21/44";
    QTest::newRow("percentages typed as fractions")
        << std::optional<double>(32.0) << none << int(Kind::Unknown) << "Unknown gas";
    QTest::newRow("more than the whole") << std::optional<double>(0.5) << std::optional<double>(0.6)
                                         << int(Kind::Unknown) << "Unknown gas";
}

void TestGasUse::gasNames()
{
    QFETCH(std::optional<double>, oxygen);
    QFETCH(std::optional<double>, helium);
    QFETCH(int, kind);
    QFETCH(QString, name);

    Cylinder cylinder;
    cylinder.oxygen = oxygen;
    cylinder.helium = helium;
    const GasMix mix = GasMix::of(cylinder);
    QCOMPARE(int(mix.kind), kind);
    QCOMPARE(mix.name(), name);
}

// Lists of gases run from air through richer nitrox to trimix.
void TestGasUse::gasOrder()
{
    QList<GasMix> mixes{GasMix::of(0.18, 0.45), GasMix::of(1.0, {}),  GasMix::of(0.5, {}),
                        GasMix::of({}, {}),     GasMix::of(0.32, {}), GasMix::of(0.21, 0.35)};
    // Oxygen content alone would put Trimix 18/45 ahead of air. The comparison has to keep trimix
    // behind pure oxygen first, and order the mixes within their kind after that.
    std::sort(mixes.begin(), mixes.end());
    QStringList names;
    for (const GasMix& mix : mixes)
        names << mix.name();
    QCOMPARE(names,
             (QStringList{"Air", "EAN32", "EAN50", "Oxygen", "Trimix 18/45", "Trimix 21/35"}));
    // 32.1 and 32 percent count as the same gas, so a small difference in the stored fraction does
    // not make two gases of one.
    QVERIFY(GasMix::of(0.321, {}) == GasMix::of(0.32, {}));
}

ORVANE_TEST_GUILESS_MAIN(TestGasUse)
#include "tst_gas_use.moc"
