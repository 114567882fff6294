/*
 * Draws a dive profile as a chart, with a caller's painter or into a new image. paintStored turns
 * a stored value into a chart or a notice, and the paint overload that takes bounds builds the
 * ProfileAxes shared by grid and line. paintProfile thins long lines and hands the shape to
 * ProfileLine by one of three routes, chosen by smoothing and the painter's state. prepare has to
 * run before the grid, whose figures are measured with the painter's font.
 */
#include "ProfileRenderer.h"

#include "ProfileLine.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

namespace {

constexpr int FontPixelSize = 12;
// Stretches the values before the scales are rounded. With steps of 10, a dive of 50 minutes
// counts as 52.5 and gets an axis to 60, where the bare 50 would end the line right at the plot's
// edge.
constexpr double HeadroomOnChart = 1.05;

const QColor Background(255, 255, 255);
const QColor Water(232, 242, 251);
const QColor WaterAboveProfile(186, 214, 240);
const QColor Grid(205, 212, 220);
const QColor Axis(60, 66, 74);
const QColor Figures(40, 44, 50);
const QColor Hint(120, 128, 138);
const QColor Line(0, 84, 166);
const QColor Marker(230, 120, 20);

// Six significant digits hide binary rounding: 3 * 0.2 shows as 0.6. From a million on, this
// format switches to an exponent.
QString axisFigure(double value)
{
    return QString::number(value, 'g', 6);
}

// A line with more points than the plot has pixel columns is drawn from the
// shallowest and the deepest point of each column, in their order: the same
// picture at the cost of the pixels rather than of the points. Shorter
// lines are drawn as they are.
QPolygonF decimated(const QPolygonF& line, double plotWidth)
{
    // At most two points per column come out below, so a plot 300 pixels wide leaves up to 600
    // points untouched.
    if (line.size() <= 2 * std::max(1.0, plotWidth))
        return line;
    QPolygonF out;
    out.reserve(int(2 * plotWidth) + 8);
    qsizetype start = 0;
    while (start < line.size()) {
        const double column = std::floor(line[start].x());
        qsizetype end = start;
        qsizetype top = start;
        qsizetype bottom = start;
        // Collects the run of neighbouring points in one pixel column. The strict comparisons keep
        // the first of equally shallow or deep points, so a level run has top equal to bottom and
        // yields a single point.
        while (end < line.size() && std::floor(line[end].x()) == column) {
            if (line[end].y() < line[top].y())
                top = end;
            if (line[end].y() > line[bottom].y())
                bottom = end;
            ++end;
        }
        // The lower index goes first, which keeps the output in time order; ProfileLine's column
        // fill relies on times that never go back.
        out.append(line[std::min(top, bottom)]);
        if (top != bottom)
            out.append(line[std::max(top, bottom)]);
        start = end;
    }
    return out;
}

} // namespace

// Pictures drawn without smoothing (the published pages, the clipboard) take
// the shortcut into their pixels when nothing stands between the painter and
// them: no transformation, no clipping of the caller's, plain painting.
bool ProfileRenderer::paintIntoPixels(QPainter& painter, bool clippedBefore, const QRect& clip,
                                      const ProfileShape& shape) const
{
    // Writing pixels directly bypasses the painter, so its transformation, opacity, blending and
    // the caller's clip would have no effect. Any of these sends the work back to the painter. The
    // device type is tested before the cast to QImage below.
    if (m_antialiased || clippedBefore || painter.device()->devType() != QInternal::Image
        || !painter.deviceTransform().isIdentity() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto* image = static_cast<QImage*>(painter.device());
    // False from here means that nothing was drawn, so the caller can still paint the whole shape
    // another way.
    return image->devicePixelRatio() == 1.0 && ProfileLine::paintIntoImage(*image, clip, shape);
}

ProfileRenderer::ProfileRenderer(QString depthUnit)
    : m_depthUnit(std::move(depthUnit))
{
}

QColor ProfileRenderer::lineColor()
{
    return Line;
}

QString ProfileRenderer::unreadableText()
{
    return QStringLiteral("unreadable profile");
}

// Changes the painter's hints and font without restoring them; callers wrap it in save and
// restore. The font size is in pixels because the margins in ProfileAxes are too.
void ProfileRenderer::prepare(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, m_antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, m_antialiased);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    font.setStyleStrategy(m_antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    painter.setFont(font);
}

void ProfileRenderer::paint(QPainter& painter, const QRect& bounds,
                            const DiveProfile& profile) const
{
    paint(painter, ProfileAxes(bounds, profile, HeadroomOnChart), profile);
}

void ProfileRenderer::paint(QPainter& painter, const ProfileAxes& axes,
                            const DiveProfile& profile) const
{
    painter.save();
    prepare(painter);
    // Later layers cover earlier ones: the grid has to follow both fills, and the profile has to
    // follow the grid.
    painter.fillRect(axes.bounds(), Background);
    painter.fillRect(axes.plotArea(), Water);
    paintGrid(painter, axes);
    paintProfile(painter, axes, profile);
    if (profile.isEmpty() && !m_emptyHint.isEmpty()) {
        painter.setPen(Hint);
        painter.drawText(axes.plotArea(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
    }
    painter.restore();
}

void ProfileRenderer::paintGrid(QPainter& painter, const ProfileAxes& axes) const
{
    const QRectF plot = axes.plotArea();
    const QFontMetrics metrics(painter.font());
    const AxisScale time = axes.timeScale();
    const AxisScale depth = axes.depthScale();

    // Integer steps keep the gridlines free of rounding drift.
    const int timeSteps = static_cast<int>(std::lround(time.maximum / time.step));
    // Both ends are included, so a maximum of 50 with step 10 gives six lines, from 0 to 50.
    for (int i = 0; i <= timeSteps; ++i) {
        const double x = axes.toPixel({i * time.step, 0.0}).x();
        painter.setPen(Grid);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Figures);
        const QString figure = axisFigure(i * time.step);
        const int width = metrics.horizontalAdvance(figure);
        // drawText takes the baseline, so adding the ascent puts the top of the figures about 4
        // pixels under the plot.
        painter.drawText(QPointF(x - width / 2.0, plot.bottom() + 4 + metrics.ascent()), figure);
    }
    // The maximum is a whole number of steps, but the division may land just below it; a plain
    // cast would then lose the deepest gridline.
    const int depthSteps = static_cast<int>(std::lround(depth.maximum / depth.step));
    for (int i = 0; i <= depthSteps; ++i) {
        const double y = axes.toPixel({0.0, i * depth.step}).y();
        painter.setPen(Grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // The axis titles after the loop are drawn with this pen as well. The loop runs at least
        // once, so it is always set by then.
        painter.setPen(Figures);
        const QString figure = axisFigure(i * depth.step);
        const int width = metrics.horizontalAdvance(figure);
        painter.drawText(QPointF(plot.left() - 6 - width, y + metrics.ascent() / 2.0 - 1), figure);
    }

    // Axis titles: the depth unit above the depth figures, minutes under the
    // end of the time axis.
    painter.drawText(
        QPointF(plot.left() - 6 - metrics.horizontalAdvance(m_depthUnit), plot.top() - 6),
        m_depthUnit);
    const QString minutes = QStringLiteral("min");
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(minutes),
                             plot.bottom() + 4 + metrics.ascent() + metrics.height()),
                     minutes);

    // Drawn after the grid so that the axes cover the pale gridlines at time zero and at the
    // maximum depth.
    painter.setPen(QPen(Axis, 1.0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    // The surface.
    painter.setPen(QPen(Axis, 2.0));
    painter.drawLine(plot.topLeft(), plot.topRight());
}

void ProfileRenderer::paintProfile(QPainter& painter, const ProfileAxes& axes,
                                   const DiveProfile& profile) const
{
    if (profile.isEmpty())
        return;
    painter.save();
    // Four pixels beyond the plot leave room for half the line's width and most of a marker when a
    // point sits on the surface or at time zero.
    const QRect clip = axes.plotArea().adjusted(-4, -4, 4, 4).toAlignedRect();
    // Has to be read before setClipRect, which switches clipping on itself and would rule out the
    // direct route every time.
    const bool clippedBefore = painter.hasClipping();
    painter.setClipRect(clip);

    QPolygonF all;
    all.reserve(profile.size());
    for (const ProfilePoint& point : profile.points())
        all.append(axes.toPixel(point));
    const QPolygonF line = decimated(all, axes.plotArea().width());
    // decimated only ever leaves points out, so equal sizes mean that none was dropped.
    const bool everyPoint = line.size() == all.size();

    // The water the diver passed through, between the surface and the line.
    ProfileShape shape{line, line, WaterAboveProfile, Line};
    // Both added corners lie at depth 0 and therefore on the same pixel height, which ProfileLine
    // requires for filling column by column. They use the first and last times of the full
    // profile, since thinning may have dropped those points.
    shape.water.prepend(axes.toPixel({profile.points().first().minutes, 0.0}));
    shape.water.append(axes.toPixel({profile.points().last().minutes, 0.0}));
    if (m_antialiased)
        ProfileLine::paintSmoothed(painter, clip, shape);
    else if (!paintIntoPixels(painter, clippedBefore, clip, shape))
        ProfileLine::paintWithPainter(painter, shape);

    // Handles only where each point can still be told apart.
    if (m_pointMarkers && everyPoint) {
        // Markers come last so that their filled circles sit on top of the line.
        painter.setPen(QPen(Marker, 1.5));
        painter.setBrush(Background);
        for (const QPointF& pixel : std::as_const(line))
            painter.drawEllipse(pixel, 4.0, 4.0);
    }
    painter.restore();
}

void ProfileRenderer::paintUnreadable(QPainter& painter, const QRect& bounds) const
{
    painter.save();
    prepare(painter);
    painter.fillRect(bounds, Background);
    painter.setPen(Figures);
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, unreadableText());
    painter.restore();
}

void ProfileRenderer::paintStored(QPainter& painter, const QRect& bounds,
                                  const QByteArray& stored) const
{
    // An empty value counts as a profile without points and gets the bare chart, never the
    // unreadable notice.
    if (stored.isEmpty()) {
        paint(painter, bounds, DiveProfile());
        return;
    }
    const auto profile = DiveProfile::parse(stored);
    if (profile)
        paint(painter, bounds, *profile);
    else
        paintUnreadable(painter, bounds);
}

QImage renderProfileImage(const QByteArray& stored, QSize size, const QString& depthUnit)
{
    // A new QImage has undefined pixels; the background fill over image.rect() sets them all, for
    // a chart and for the notice alike. RGB32 is also one of the formats that paintIntoImage
    // accepts.
    QImage image(size, QImage::Format_RGB32);
    // An empty size or a failed allocation gives a null image, which a QPainter cannot draw on;
    // the caller gets it back as it is.
    if (image.isNull())
        return image;
    // Pictures are measured in pixels, whatever the screen.
    image.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    ProfileRenderer(depthUnit).paintStored(painter, image.rect(), stored);
    return image;
}

} // namespace orvane
