/*
 * Checks dive profiles from their stored text to the drawn picture: writing and reading, editing,
 * axis scales, pixel conversion and rendering. Functions ending in _data fill a table, and Qt Test
 * runs the function of the same name once for each row, which QFETCH reads. The rendering tests
 * start from stored bytes, so they cover reading as well as drawing. The tests share no state and
 * can run in any order.
 */
#include "DiveProfile.h"
#include "ProfileAxes.h"
#include "ProfileRenderer.h"
#include "SampleProfile.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <charconv>

using orvane::AxisScale;
using orvane::DiveProfile;
using orvane::ProfileAxes;
using orvane::ProfilePoint;
using orvane::ProfileRenderer;
using orvane::renderProfileImage;

// Lets a list of points travel through the test table; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<ProfilePoint>)

namespace {

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Looks for an exact match, so a pixel blended from the colour and its background does not count.
bool holdsColour(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                return true;
    return false;
}

} // namespace

class ProfileFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void storedFormRoundTrips_data();
    void storedFormRoundTrips();
    void numbersAreTheShortestThatReadBack_data();
    void numbersAreTheShortestThatReadBack();
    void unreadableValues_data();
    void unreadableValues();
    void editingKeepsTimeOrder();
    void roundScales_data();
    void roundScales();
    void axesPutTheSurfaceOnTop();
    void renderedImageHasTheAskedSizeAndIsRepeatable();
    void renderedChartShowsTheProfile();
    void unreadableValueRendersAsNotice();
    void depthUnitIsDrawn();
};

void ProfileFormatTest::storedFormRoundTrips_data()
{
    QTest::addColumn<QList<ProfilePoint>>("points");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("empty") << QList<ProfilePoint>{} << QByteArray("orvane-profile 1\n");
    QTest::newRow("one point") << QList<ProfilePoint>{{0, 0}}
                               << QByteArray("orvane-profile 1\n0 0\n");
    QTest::newRow("fractions") << QList<ProfilePoint>{{0, 0}, {3, 12.5}, {20.25, 18.1}, {41, 0}}
                               << QByteArray("orvane-profile 1\n0 0\n3 12.5\n20.25 18.1\n41 0\n");
    QTest::newRow("order") << QList<ProfilePoint>{{41, 0}, {0, 0}, {3, 12.5}}
                           << QByteArray("orvane-profile 1\n0 0\n3 12.5\n41 0\n");
    // The sort has to be stable: at minute 5, depth 10 was given before depth 3 and stays before
    // it.
    QTest::newRow("equal times keep their order")
        << QList<ProfilePoint>{{5, 10}, {5, 3}, {0, 0}}
        << QByteArray("orvane-profile 1\n0 0\n5 10\n5 3\n");
    // 0.1 + 0.2 is not the double nearest to 0.3, so it takes 17 digits to read back the same.
    // 1e-7 is written out in full because the parser refuses exponents.
    QTest::newRow("binary fraction written exactly")
        << QList<ProfilePoint>{{0.1 + 0.2, 1e-7}}
        << QByteArray("orvane-profile 1\n0.30000000000000004 0.0000001\n");
    QTest::newRow("large values without exponent")
        << QList<ProfilePoint>{{1e6, 12000}} << QByteArray("orvane-profile 1\n1000000 12000\n");
}

void ProfileFormatTest::storedFormRoundTrips()
{
    QFETCH(QList<ProfilePoint>, points);
    QFETCH(QByteArray, stored);

    const DiveProfile profile(points);
    QCOMPARE(profile.serialize(), stored);
    const auto parsed = DiveProfile::parse(stored);
    QVERIFY(parsed.has_value());
    QVERIFY(*parsed == profile);
    QCOMPARE(parsed->serialize(), stored);
}

void ProfileFormatTest::numbersAreTheShortestThatReadBack_data()
{
    QTest::addColumn<QList<double>>("values");

    const auto series = [](int count, auto value) {
        QList<double> values;
        for (int i = 0; i < count; ++i)
            values << value(i);
        return values;
    };
    QTest::newRow("centimetres") << series(200000, [](int i) { return i / 100.0; });
    QTest::newRow("thousandths") << series(200000, [](int i) { return i / 1000.0 + 900.0; });
    QTest::newRow("seconds as minutes") << series(100000, [](int i) { return i / 60.0; });
    QTest::newRow("centimetres as feet") << series(10000, [](int i) { return i / 100.0 / 0.3048; });
    QTest::newRow("near a million") << series(3000, [](int i) { return 999998.5 + i / 1000.0; });
    QTest::newRow("halfway and below a thousandth")
        << QList<double>{0.0005, 0.0015, 1e-7, 0.001, 0.999, 2.675, 1.0005, 1e-300, 5e-324};
    // The fixed seed gives the same numbers on every run. The lambda captures by reference, so
    // that each call advances this one generator.
    QRandomGenerator random(17);
    QTest::newRow("random") << series(100000, [&](int) { return random.generateDouble() * 100.0; });
}

void ProfileFormatTest::numbersAreTheShortestThatReadBack()
{
    QFETCH(QList<double>, values);

    // Each number as the general shortest-notation search writes it.
    QList<ProfilePoint> points;
    QByteArray expected = "orvane-profile 1\n";
    // Room for the longest value in the table: 5e-324, the smallest positive double, takes 326
    // characters without an exponent.
    char buffer[400];
    for (int i = 0; i < values.size(); ++i) {
        // The index serves as the time, so the points are already in order.
        points.append({double(i), values[i]});
        expected += QByteArray::number(i) + ' ';
        // Without a precision, to_chars writes the fewest digits that read back to the same
        // double. It adds no terminating zero, so the length comes from the returned end pointer.
        expected.append(
            buffer,
            std::to_chars(buffer, buffer + sizeof buffer, values[i], std::chars_format::fixed).ptr
                - buffer);
        expected += '\n';
    }
    const QByteArray stored = DiveProfile(points).serialize();
    // Split only on a mismatch, so that the failure shows the first differing line and not the
    // whole text. value() gives an empty array past the end, which covers a stored form with too
    // few lines.
    if (stored != expected) {
        const QList<QByteArray> got = stored.split('\n');
        const QList<QByteArray> want = expected.split('\n');
        for (qsizetype line = 0; line < want.size(); ++line)
            QCOMPARE(got.value(line), want[line]);
    }
    const auto parsed = DiveProfile::parse(stored);
    QVERIFY(parsed.has_value());
    QVERIFY(*parsed == DiveProfile(points));
}

void ProfileFormatTest::unreadableValues_data()
{
    QTest::addColumn<QByteArray>("stored");

    QByteArray random(512, '\0');
    QRandomGenerator generator(1234);
    for (char& byte : random)
        byte = static_cast<char>(generator.bounded(256));
    QTest::newRow("random bytes") << random;
    QTest::newRow("newer version") << QByteArray("orvane-profile 2\n0 0\n10 5\n");
    // Without a line end the last number may be cut short: "3 12" could be the start of "3 12.5".
    QTest::newRow("truncated after a point") << QByteArray("orvane-profile 1\n0 0\n3 12");
    QTest::newRow("truncated header") << QByteArray("orvane-prof");
    QTest::newRow("header without line end") << QByteArray("orvane-profile 1");
    QTest::newRow("garbage number") << QByteArray("orvane-profile 1\n3 abc\n");
    QTest::newRow("exponent") << QByteArray("orvane-profile 1\n1e3 5\n");
    QTest::newRow("negative") << QByteArray("orvane-profile 1\n-1 5\n");
    QTest::newRow("decimal comma") << QByteArray("orvane-profile 1\n3,5 12\n");
    QTest::newRow("dangling point") << QByteArray("orvane-profile 1\n3. 12\n");
    QTest::newRow("too large for a number")
        << "orvane-profile 1\n1" + QByteArray(400, '0') + " 1\n";
    QTest::newRow("three values") << QByteArray("orvane-profile 1\n1 2 3\n");
    QTest::newRow("one value") << QByteArray("orvane-profile 1\n1\n");
    QTest::newRow("blank line") << QByteArray("orvane-profile 1\n\n");
    QTest::newRow("CRLF line ends") << QByteArray("orvane-profile 1\r\n0 0\r\n");
    // A profile built from unsorted points is written sorted, but text that is out of order is
    // refused.
    QTest::newRow("out of time order") << QByteArray("orvane-profile 1\n10 5\n3 2\n");
    // The length is passed because the constructor would otherwise stop at the NUL: 17 bytes of
    // header line and 5 of point line make 22.
    QTest::newRow("nul inside") << QByteArray("orvane-profile 1\n0 0\0\n", 22);
}

void ProfileFormatTest::unreadableValues()
{
    QFETCH(QByteArray, stored);
    // Refusal is all or nothing: good points ahead of the fault are not handed back.
    QVERIFY(!DiveProfile::parse(stored).has_value());
}

void ProfileFormatTest::editingKeepsTimeOrder()
{
    DiveProfile profile({{0, 0}, {10, 20}, {30, 0}});
    QCOMPARE(profile.insertPoint({20, 15}), 2);
    QCOMPARE(profile.insertPoint({10, 5}), 2); // after the point of equal time

    // A moved point cannot overtake its neighbours.
    profile.movePoint(1, {50, 25});
    // Minute 50 is cut back to 10, the time of the next point; the depth is taken as given.
    QCOMPARE(profile.points()[1], (ProfilePoint{10, 25}));
    // Index 3 is the point at minute 20. Its time stops at 10, the time of the point before it,
    // and the negative depth stops at 0.
    profile.movePoint(3, {-4, -2});
    QCOMPARE(profile.points()[3], (ProfilePoint{10, 0}));

    profile.removePoint(0);
    QCOMPARE(profile.size(), 4);
    QCOMPARE(profile.points().first(), (ProfilePoint{10, 25}));
    // The duration is the time of the last point, not the span: the points now run from minute 10
    // to 30.
    QCOMPARE(profile.duration(), 30.0);
    QCOMPARE(profile.maxDepth(), 25.0);
}

void ProfileFormatTest::roundScales_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<int>("targetSteps");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");

    // With nothing to show, the 10.0 that roundScales() passes as second argument sets the range:
    // 10 in 5 steps of 2.
    QTest::newRow("empty chart keeps a frame") << 0.0 << 5 << 10.0 << 2.0;
    // 41 / 6 is about 6.8, which goes up to a step of 10, and five such steps cover 41.
    QTest::newRow("41 minutes in 6 steps") << 41.0 << 6 << 50.0 << 10.0;
    QTest::newRow("18.5 deep in 8 steps") << 18.5 << 8 << 20.0 << 5.0;
    // 30 / 8 is 3.75, so the step is 5; 30 is already a multiple of it and gets no extra step.
    QTest::newRow("exactly on a step") << 30.0 << 8 << 30.0 << 5.0;
    QTest::newRow("deep in feet") << 132.0 << 7 << 140.0 << 20.0;
    QTest::newRow("long dive") << 1234.0 << 5 << 1500.0 << 500.0;
    QTest::newRow("a single step") << 12.0 << 1 << 20.0 << 20.0;
}

void ProfileFormatTest::roundScales()
{
    QFETCH(double, largest);
    QFETCH(int, targetSteps);
    QFETCH(double, maximum);
    QFETCH(double, step);

    const AxisScale scale = orvane::roundScale(largest, 10.0, targetSteps);
    QCOMPARE(scale.maximum, maximum);
    QCOMPARE(scale.step, step);
}

void ProfileFormatTest::axesPutTheSurfaceOnTop()
{
    const DiveProfile profile({{0, 0}, {5, 18}, {40, 0}});
    const ProfileAxes axes(QRect(0, 0, 500, 400), profile);
    const QRectF plot = axes.plotArea();
    QVERIFY(QRectF(0, 0, 500, 400).contains(plot));

    // Minute 0 at depth 0 is the top left corner; the next two checks fix that depth grows
    // downwards and time to the right.
    QCOMPARE(axes.toPixel({0, 0}), plot.topLeft());
    QVERIFY(axes.toPixel({5, 18}).y() > axes.toPixel({5, 10}).y());
    QVERIFY(axes.toPixel({40, 0}).x() > axes.toPixel({5, 0}).x());
    // Every point lies inside the plot.
    for (const ProfilePoint& point : profile.points())
        QVERIFY(plot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(axes.toPixel(point)));

    // toPixel() has to keep fractions of a pixel, or the way back would miss the 1e-9 limit.
    const ProfilePoint back = axes.toValue(axes.toPixel({12.5, 7.25}));
    QVERIFY(qAbs(back.minutes - 12.5) < 1e-9);
    QVERIFY(qAbs(back.depth - 7.25) < 1e-9);
    // Outside the plot the value stops at the scales.
    QCOMPARE(axes.toValue(QPointF(-50, -50)), (ProfilePoint{0, 0}));
}

void ProfileFormatTest::renderedImageHasTheAskedSizeAndIsRepeatable()
{
    const QByteArray stored = sampleProfile(200).serialize();
    const QImage first = renderProfileImage(stored, QSize(500, 400), QStringLiteral("M"));
    QCOMPARE(first.size(), QSize(500, 400));
    QCOMPARE(first.devicePixelRatio(), 1.0);
    QCOMPARE(renderProfileImage(stored, QSize(500, 400), QStringLiteral("M")), first);
    QCOMPARE(renderProfileImage(stored, QSize(200, 120), QStringLiteral("M")).size(),
             QSize(200, 120));
}

void ProfileFormatTest::renderedChartShowsTheProfile()
{
    const QImage chart
        = renderProfileImage(sampleProfile(200).serialize(), QSize(500, 400), QStringLiteral("M"));
    QVERIFY(holdsColour(chart, ProfileRenderer::lineColor()));
    // Few colours: a GIF palette holds the chart exactly.
    QVERIFY(colourCount(chart) <= 256);

    // The counterpart without points: the line colour must come from the profile alone, not from
    // axes or figures.
    const QImage empty
        = renderProfileImage(DiveProfile::emptyStoredForm(), QSize(500, 400), QStringLiteral("M"));
    QVERIFY(!holdsColour(empty, ProfileRenderer::lineColor()));
    QVERIFY(colourCount(empty) > 2); // axes, grid and figures
    // A Null field draws as the empty chart.
    QCOMPARE(renderProfileImage(QByteArray(), QSize(500, 400), QStringLiteral("M")), empty);
}

void ProfileFormatTest::unreadableValueRendersAsNotice()
{
    const QSize size(500, 400);
    // The \x02 escape ends at the g, which is no hex digit; a letter from a to f there would
    // become part of it.
    const QImage notice = renderProfileImage("\x01\x02garbage", size, QStringLiteral("M"));
    QCOMPARE(notice.size(), size);
    QCOMPARE(renderProfileImage("orvane-profile 2\n0 0\n", size, QStringLiteral("M")), notice);
    QVERIFY(notice
            != renderProfileImage(DiveProfile::emptyStoredForm(), size, QStringLiteral("M")));
    QVERIFY(!holdsColour(notice, ProfileRenderer::lineColor()));

    QCOMPARE(ProfileRenderer::unreadableText(), QStringLiteral("unreadable profile"));
}

void ProfileFormatTest::depthUnitIsDrawn()
{
    // Both pictures use the same bytes and size, so only the unit can make them differ.
    const QByteArray stored = sampleProfile(20).serialize();
    QVERIFY(renderProfileImage(stored, QSize(500, 400), QStringLiteral("M"))
            != renderProfileImage(stored, QSize(500, 400), QStringLiteral("Ft")));
}

QTEST_MAIN(ProfileFormatTest)
#include "ProfileFormatTest.moc"
