#include "ProfileLine.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane::ProfileLine {

namespace {

constexpr double Radius = Width / 2.0;

bool holdsColours(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The picture's rows, found once: each QImage::scanLine() call checks
// whether the picture must be copied first.
class Rows
{
public:
    explicit Rows(QImage& image)
        : m_bits(image.bits())
        , m_stride(image.bytesPerLine())
    {
    }
    QRgb* operator[](int row) const { return reinterpret_cast<QRgb*>(m_bits + row * m_stride); }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

// Times never go back and the polygon starts and ends on the same surface:
// every pixel column then meets the water in one span at most.
bool oneSpanPerColumn(const QPolygonF& water)
{
    if (water.size() < 2 || water.first().y() != water.last().y())
        return false;
    for (qsizetype i = 1; i < water.size(); ++i) {
        if (water[i].x() < water[i - 1].x())
            return false;
    }
    return true;
}

// Far beyond any picture, yet within an int, and so is an undefined value:
// the clip then keeps every span inside the picture.
double withinReach(double pixel)
{
    constexpr double Reach = 1e9;
    return pixel < Reach ? (pixel > -Reach ? pixel : -Reach) : Reach;
}

// Without SSE 4.1, std::floor compiles to a long sequence of its own, and
// this runs several times a pixel row; the value is within an int here.
int floorWithinReach(double value)
{
    const int truncated = int(value);
    return truncated - (value < truncated ? 1 : 0);
}

// Pixel rows or columns whose centres lie after from, up to to included: a
// centre on an edge belongs to the shape on its left or above it, as in Qt's
// unsmoothed fills.
int firstCentreAfter(double from)
{
    return floorWithinReach(withinReach(from) - 0.5) + 1;
}
int lastCentreTo(double to)
{
    return floorWithinReach(withinReach(to) - 0.5);
}

// The water in each pixel column inside clip, from first on: the rows from
// tops[i] to bottoms[i], none where the top is below the bottom.
struct WaterColumns
{
    int first = 0;
    std::vector<int> tops;
    std::vector<int> bottoms;
    int highest = 0; // the first row and the last row with water
    int lowest = -1;
};

WaterColumns waterColumns(const QRect& clip, const QPolygonF& water)
{
    WaterColumns columns;
    const double surface = water.first().y();
    const int first = std::max(clip.left(), firstCentreAfter(water.first().x()));
    const int last = std::min(clip.right(), lastCentreTo(water.last().x()));
    if (first > last)
        return columns;
    columns.first = first;
    columns.tops.resize(size_t(last - first + 1));
    columns.bottoms.resize(columns.tops.size());
    columns.highest = clip.bottom() + 1;
    columns.lowest = clip.top() - 1;
    qsizetype next = 1;
    for (int column = first; column <= last; ++column) {
        const double centre = column + 0.5;
        // The edge that spans this column's centre.
        while (next < water.size() - 1 && water[next].x() < centre)
            ++next;
        const QPointF a = water[next - 1];
        const QPointF b = water[next];
        const double y
            = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (centre - a.x()) / (b.x() - a.x()) : b.y();
        const int top = std::max(clip.top(), firstCentreAfter(std::min(surface, y)));
        const int bottom = std::min(clip.bottom(), lastCentreTo(std::max(surface, y)));
        columns.tops[size_t(column - first)] = top;
        columns.bottoms[size_t(column - first)] = bottom;
        if (top <= bottom) {
            columns.highest = std::min(columns.highest, top);
            columns.lowest = std::max(columns.lowest, bottom);
        }
    }
    return columns;
}

void fillWater(const Rows& rows, const QRect& clip, const QPolygonF& water, QRgb colour)
{
    const WaterColumns columns = waterColumns(clip, water);
    // Each column's span first, then row by row: the picture is laid out in
    // rows, and a column at a time would reach for another row each pixel.
    const std::vector<int>& tops = columns.tops;
    const std::vector<int>& bottoms = columns.bottoms;
    for (int row = columns.highest; row <= columns.lowest; ++row) {
        QRgb* pixels = rows[row] + columns.first;
        for (size_t i = 0; i < tops.size(); ++i) {
            if (tops[i] <= row && row <= bottoms[i])
                pixels[i] = colour;
        }
    }
}

// The same columns with a painter, neighbours of the same span as one
// rectangle.
void fillWater(QPainter& painter, const QRect& clip, const QPolygonF& water, const QColor& colour)
{
    const WaterColumns columns = waterColumns(clip, water);
    const auto columnCount = columns.tops.size();
    size_t start = 0;
    for (size_t i = 1; i <= columnCount; ++i) {
        if (i < columnCount && columns.tops[i] == columns.tops[start]
            && columns.bottoms[i] == columns.bottoms[start])
            continue;
        const int top = columns.tops[start];
        const int bottom = columns.bottoms[start];
        if (top <= bottom)
            painter.fillRect(
                QRect(columns.first + int(start), top, int(i - start), bottom - top + 1), colour);
        start = i;
    }
}

// The pixel centres on row y that lie within the radius of the segment
// from a to b, as the span from..to: its round ends and the band between
// them. The line is convex, so the span runs from the leftmost to the
// rightmost of what the three parts hold.
struct Span
{
    double from = std::numeric_limits<double>::infinity();
    double to = -std::numeric_limits<double>::infinity();

    void add(double left, double right)
    {
        if (left > right)
            return;
        from = std::min(from, left);
        to = std::max(to, right);
    }
};

// A row that only touches a round end gets nothing from it: no pixel centre
// lies inside. Most rows are farther away.
inline void addEnd(Span& span, QPointF end, double y)
{
    const double down = y - end.y();
    if (down * down < Radius * Radius) {
        const double half = std::sqrt(Radius * Radius - down * down);
        span.add(end.x() - half, end.x() + half);
    }
}

// The band between the round ends, a row at a time: within the radius of
// the line through a and b, and beside the segment rather than beyond its
// ends. Both are spans that move across by the same amount from row to row.
class Band
{
public:
    Band(QPointF a, QPointF b)
        : m_a(a)
        , m_along(b - a)
        , m_length(std::hypot(m_along.x(), m_along.y()))
    {
        if (m_along.y() != 0) {
            m_nearAcross = m_along.x() / m_along.y();
            m_nearHalf = std::abs(Radius * m_length / m_along.y());
        }
        if (m_along.x() != 0) {
            m_besideAcross = -m_along.y() / m_along.x();
            m_besideLength = m_length * m_length / m_along.x();
        }
    }

    void addTo(Span& span, double y) const
    {
        if (m_length == 0)
            return;
        const double down = y - m_a.y();
        double left = -std::numeric_limits<double>::infinity();
        double right = std::numeric_limits<double>::infinity();
        if (m_along.y() != 0) {
            const double middle = m_a.x() + down * m_nearAcross;
            left = middle - m_nearHalf;
            right = middle + m_nearHalf;
        } else if (!(-Radius < down && down <= Radius)) {
            return;
        }
        if (m_along.x() != 0) {
            const double x1 = m_a.x() + down * m_besideAcross;
            const double x2 = x1 + m_besideLength;
            left = std::max(left, std::min(x1, x2));
            right = std::min(right, std::max(x1, x2));
        } else if (down * m_along.y() < 0 || down * m_along.y() > m_length * m_length) {
            return;
        }
        span.add(left, right);
    }

private:
    QPointF m_a;
    QPointF m_along;
    double m_length;
    double m_nearAcross = 0;
    double m_nearHalf = 0;
    double m_besideAcross = 0;
    double m_besideLength = 0;
};

// Every pixel whose centre is within the radius of the segment: a line with
// round ends, and the round corners where the next segment starts. A centre
// on the edge counts as with the fills.
void strokeSegment(const Rows& rows, const QRect& clip, QPointF a, QPointF b, QRgb colour)
{
    const int top = std::max(clip.top(), firstCentreAfter(std::min(a.y(), b.y()) - Radius));
    const int bottom = std::min(clip.bottom(), lastCentreTo(std::max(a.y(), b.y()) + Radius));
    const Band band(a, b);
    for (int row = top; row <= bottom; ++row) {
        const double centre = row + 0.5;
        Span span;
        addEnd(span, a, centre);
        addEnd(span, b, centre);
        band.addTo(span, centre);
        const int left = std::max(clip.left(), firstCentreAfter(span.from));
        const int right = std::min(clip.right(), lastCentreTo(span.to));
        if (left <= right)
            std::fill(rows[row] + left, rows[row] + right + 1, colour);
    }
}

} // namespace

void paintWithPainter(QPainter& painter, const ProfileShape& shape)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(shape.waterColour);
    painter.drawPolygon(shape.water);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shape.lineColour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (shape.line.size() == 1)
        painter.drawEllipse(shape.line.first(), Width, Width);
    else
        painter.drawPolyline(shape.line);
}

void paintSmoothed(QPainter& painter, const QRect& clip, const ProfileShape& shape)
{
    if (shape.line.size() < 2 || !oneSpanPerColumn(shape.water)) {
        paintWithPainter(painter, shape);
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillWater(painter, clip, shape.water, shape.waterColour);
    painter.setRenderHint(QPainter::Antialiasing, smooth);

    // One segment at a time: handed over together, they are stroked and
    // smoothed as one shape again.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shape.lineColour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qsizetype i = 1; i < shape.line.size(); ++i)
        painter.drawLine(QLineF(shape.line[i - 1], shape.line[i]));
}

bool paintIntoImage(QImage& image, const QRect& clip, const ProfileShape& shape)
{
    if (shape.line.size() < 2 || !holdsColours(image) || !oneSpanPerColumn(shape.water))
        return false;
    const QRect inside = clip & image.rect();
    const Rows rows(image);
    fillWater(rows, inside, shape.water, shape.waterColour.rgb());
    for (qsizetype i = 1; i < shape.line.size(); ++i)
        strokeSegment(rows, inside, shape.line[i - 1], shape.line[i], shape.lineColour.rgb());
    return true;
}

} // namespace orvane::ProfileLine
