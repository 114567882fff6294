#include "ProfileLine.h"
#include "ProfileAxes.h"
#include "ProfileRenderer.h"
#include "SampleProfile.h"

#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>

using orvane::DiveProfile;
using orvane::ProfileAxes;
using orvane::ProfilePoint;
using orvane::ProfileShape;
namespace ProfileLine = orvane::ProfileLine;

Q_DECLARE_METATYPE(QList<ProfilePoint>)

namespace {

const QSize ChartSize(500, 400);
const QColor WaterColour(186, 214, 240);

// The published pictures' worst case: a saw-tooth between 5 and 35 m with a
// 7 m jump every minute.
QList<ProfilePoint> sawTooth()
{
    QList<ProfilePoint> points;
    for (int minute = 0; minute < 150; ++minute)
        points.append({double(minute), 5.5 + (minute * 7 + 3) % 30});
    return points;
}

ProfileShape shapeOf(const QList<ProfilePoint>& points)
{
    const ProfileAxes axes(QRect(QPoint(0, 0), ChartSize), DiveProfile(points));
    ProfileShape shape{{}, {}, WaterColour, orvane::ProfileRenderer::lineColor()};
    for (const ProfilePoint& point : points)
        shape.line.append(axes.toPixel(point));
    shape.water = shape.line;
    shape.water.prepend(axes.toPixel({points.first().minutes, 0.0}));
    shape.water.append(axes.toPixel({points.last().minutes, 0.0}));
    return shape;
}

QImage blank()
{
    QImage image(ChartSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

double distanceToLine(QPointF pixel, const QPolygonF& line)
{
    double nearest = std::hypot(pixel.x() - line.first().x(), pixel.y() - line.first().y());
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF along = line[i] - a;
        const double length = QPointF::dotProduct(along, along);
        const double t = length > 0
            ? std::clamp(QPointF::dotProduct(pixel - a, along) / length, 0.0, 1.0)
            : 0.0;
        const QPointF offset = pixel - (a + t * along);
        nearest = std::min(nearest, std::hypot(offset.x(), offset.y()));
    }
    return nearest;
}

int linePixels(const QImage& chart)
{
    int count = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            count += chart.pixel(x, y) == orvane::ProfileRenderer::lineColor().rgb();
    return count;
}

// The pixels in which two pictures differ, and how far the farthest of them
// lies from the edge of the line (the edge is half the line's width from its
// middle).
struct Differences
{
    int pixels = 0;
    double farthestFromEdge = 0.0;
};

Differences differences(const QImage& one, const QImage& other, const QPolygonF& line)
{
    Differences found;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixel(x, y) == other.pixel(x, y))
                continue;
            ++found.pixels;
            const double distance = distanceToLine(QPointF(x + 0.5, y + 0.5), line);
            found.farthestFromEdge
                = std::max(found.farthestFromEdge, std::abs(distance - ProfileLine::Width / 2.0));
        }
    }
    return found;
}

} // namespace

class ProfileLineTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsPainter_data();
    void sameAsPainter();
    void wholeChartSameAsPainter_data();
    void wholeChartSameAsPainter();
    void staysInsideItsClip();
    void smoothedDiffersOnlyAtTheLine_data();
    void smoothedDiffersOnlyAtTheLine();
};

// Pixel centres that lie within a rounding error of the line's outer edge may
// come out either way (Qt works in 1/64 pixel and draws round corners as
// polygons): at most 1 in 100 of the line's pixels, none farther than a tenth
// of a pixel from the edge. Every other pixel must be Qt's.
void ProfileLineTest::sameAsPainter_data()
{
    QTest::addColumn<QList<ProfilePoint>>("points");
    QTest::addColumn<bool>("direct");

    QTest::newRow("saw-tooth") << sawTooth() << true;
    QTest::newRow("sample dive") << sampleProfile(200).points() << true;
    QTest::newRow("one point") << QList<ProfilePoint>{{10.0, 12.0}} << false;
    QTest::newRow("two points") << QList<ProfilePoint>{{0.0, 0.0}, {30.0, 25.0}} << true;
    QTest::newRow("vertical jump")
        << QList<ProfilePoint>{{0, 0}, {5, 20}, {5, 30}, {10, 30}, {15, 0}} << true;
    QTest::newRow("times go back")
        << QList<ProfilePoint>{{0, 0}, {10, 20}, {6, 25}, {15, 0}} << false;
    QTest::newRow("feet") << QList<ProfilePoint>{{0, 0},   {3, 66},  {25, 98},
                                                 {40, 33}, {47, 15}, {50, 0}}
                          << true;
}

void ProfileLineTest::sameAsPainter()
{
    QFETCH(QList<ProfilePoint>, points);
    QFETCH(bool, direct);
    const ProfileShape shape = shapeOf(points);

    QImage painted = blank();
    {
        QPainter painter(&painted);
        ProfileLine::paintWithPainter(painter, shape);
    }
    QImage drawn = blank();
    QCOMPARE(ProfileLine::paintIntoImage(drawn, drawn.rect(), shape), direct);
    if (!direct) {
        QCOMPARE(drawn, blank());
        return;
    }
    QVERIFY(drawn != blank());
    const Differences found = differences(drawn, painted, shape.line);
    qInfo("%d pixels differ, the farthest %.2f px from the line's edge", found.pixels,
          found.farthestFromEdge);
    QVERIFY2(found.pixels * 100 <= linePixels(painted), qPrintable(QString::number(found.pixels)));
    QVERIFY2(found.farthestFromEdge < 0.1, qPrintable(QString::number(found.farthestFromEdge)));
}

// The published picture against the same chart drawn by Qt alone (a painter
// clipped by its caller never takes the shortcut): grid, figures and water
// the same, the line the same but for pixels on its edge.
void ProfileLineTest::wholeChartSameAsPainter_data()
{
    sameAsPainter_data();
}

void ProfileLineTest::wholeChartSameAsPainter()
{
    QFETCH(QList<ProfilePoint>, points);
    const QByteArray stored = DiveProfile(points).serialize();
    const QRgb line = orvane::ProfileRenderer::lineColor().rgb();
    for (const QString& unit : {QStringLiteral("M"), QStringLiteral("Ft")}) {
        const QImage published = orvane::renderProfileImage(stored, ChartSize, unit);
        QImage painted(ChartSize, QImage::Format_RGB32);
        {
            QPainter painter(&painted);
            painter.setClipRect(painted.rect());
            orvane::ProfileRenderer(unit).paintStored(painter, painted.rect(), stored);
        }
        int differing = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (published.pixel(x, y) == painted.pixel(x, y))
                    continue;
                ++differing;
                const bool eitherIsLine
                    = published.pixel(x, y) == line || painted.pixel(x, y) == line;
                bool besideLine = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        besideLine = besideLine
                            || (painted.valid(x + dx, y + dy)
                                && painted.pixel(x + dx, y + dy) == line);
                QVERIFY2(eitherIsLine && besideLine,
                         qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(unit)));
            }
        }
        QVERIFY2(differing * 100 <= linePixels(painted), qPrintable(QString::number(differing)));
    }
}

// Drawn into part of a picture, nothing outside that part changes.
void ProfileLineTest::staysInsideItsClip()
{
    const ProfileShape shape = shapeOf(sawTooth());
    QImage whole = blank();
    QVERIFY(ProfileLine::paintIntoImage(whole, whole.rect(), shape));
    const QRect part(120, 60, 150, 100);
    QImage clipped = blank();
    QVERIFY(ProfileLine::paintIntoImage(clipped, part, shape));

    QImage expected = blank();
    {
        QPainter painter(&expected);
        painter.drawImage(part.topLeft(), whole.copy(part));
    }
    QCOMPARE(clipped, expected);
    // Larger than the picture is the whole picture.
    QImage beyond = blank();
    QVERIFY(ProfileLine::paintIntoImage(beyond, QRect(-20, -20, 900, 900), shape));
    QCOMPARE(beyond, whole);
}

// On the screen: the water by columns and the line by segments against Qt's
// smoothed polygon and line. Only pixels the line's smooth edge reaches may
// differ; the water everywhere else, the line's middle and whatever a
// fallback draws are Qt's.
void ProfileLineTest::smoothedDiffersOnlyAtTheLine_data()
{
    sameAsPainter_data();
}

void ProfileLineTest::smoothedDiffersOnlyAtTheLine()
{
    QFETCH(QList<ProfilePoint>, points);
    QFETCH(bool, direct);
    const ProfileShape shape = shapeOf(points);
    const auto draw = [&shape](bool smoothedPath) {
        QImage image(ChartSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (smoothedPath)
            ProfileLine::paintSmoothed(painter, image.rect(), shape);
        else
            ProfileLine::paintWithPainter(painter, shape);
        return image;
    };
    const QImage painted = draw(false);
    const QImage smoothed = draw(true);
    if (!direct) {
        QCOMPARE(smoothed, painted);
        return;
    }
    // The water's upright edges at the first and the last minute are not
    // smoothed: their columns are the water's or not, whole.
    const int firstColumn = int(std::floor(shape.water.first().x()));
    const int lastColumn = int(std::floor(shape.water.last().x()));
    double farthest = 0.0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (smoothed.pixel(x, y) != painted.pixel(x, y) && x != firstColumn && x != lastColumn)
                farthest
                    = std::max(farthest, distanceToLine(QPointF(x + 0.5, y + 0.5), shape.line));
        }
    }
    // The smooth edge reaches half a pixel diagonal beyond the line's edge.
    QVERIFY2(farthest < ProfileLine::Width / 2.0 + 0.75, qPrintable(QString::number(farthest)));
    QVERIFY(linePixels(smoothed) * 10 >= linePixels(painted) * 9);
}

QTEST_MAIN(ProfileLineTest)
#include "ProfileLineTest.moc"
