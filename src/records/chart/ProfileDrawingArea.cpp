/*
 * Turns mouse input into edits of a profile and paints the result. Press, move and release share
 * m_dragIndex, the point held by the pointer or -1: a press picks up a near point or inserts one,
 * a move shifts it, and the release lets go and refits the axes. Painting, picking and reading a
 * position all go through the same m_axes, so a new profile or size has to refit them.
 */
#include "ProfileDrawingArea.h"

#include "ProfileRenderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace orvane {

namespace {

// Room to draw on below the deepest point and after the last.
constexpr double EditorHeadroom = 1.3;
// How close (in pixels) a press must be to pick up a point.
constexpr double PickRadius = 8.0;
constexpr double SnapUnit = 0.5;

double snapped(double value)
{
    // In steps of 0.5, 18.3 becomes 36.6 steps, rounds to 37 and gives 18.5.
    return std::round(value / SnapUnit) * SnapUnit;
}

} // namespace

ProfileDrawingArea::ProfileDrawingArea(QWidget* parent)
    : QWidget(parent)
    , m_axes(rect(), m_profile, EditorHeadroom)
    , m_depthUnit(QStringLiteral("M"))
{
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void ProfileDrawingArea::setDepthUnit(const QString& unit)
{
    m_depthUnit = unit;
    update();
}

void ProfileDrawingArea::setProfile(const DiveProfile& profile)
{
    m_profile = profile;
    // The old index may lie beyond the new points, so a drag in progress ends here.
    m_dragIndex = -1;
    refitAxes();
    update();
}

void ProfileDrawingArea::refitAxes()
{
    m_axes = ProfileAxes(rect(), m_profile, EditorHeadroom);
}

void ProfileDrawingArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ProfileRenderer renderer(m_depthUnit);
    renderer.setAntialiased(true);
    renderer.setPointMarkers(true);
    renderer.setEmptyHint(tr("Click to add a point; drag a point to move it."));
    renderer.paint(painter, m_axes, m_profile);
}

void ProfileDrawingArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refitAxes();
}

int ProfileDrawingArea::pointNear(QPointF pixel) const
{
    int nearest = -1;
    double nearestDistance = PickRadius;
    for (int i = 0; i < m_profile.size(); ++i) {
        const QPointF offset = m_axes.toPixel(m_profile.points()[i]) - pixel;
        const double distance = std::hypot(offset.x(), offset.y());
        // With <=, a point exactly PickRadius away still counts, and of several on one spot the
        // last wins. movePoint() keeps a point between its neighbours, so the last is the one that
        // can be pulled to a later time.
        if (distance <= nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

ProfilePoint ProfileDrawingArea::snappedValue(QPointF pixel) const
{
    const ProfilePoint value = m_axes.toValue(pixel);
    return {snapped(value.minutes), snapped(value.depth)};
}

void ProfileDrawingArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragIndex = pointNear(event->position());
    if (m_dragIndex < 0) {
        // The new point is held at once, so the same press can go on to drag it.
        m_dragIndex = m_profile.insertPoint(snappedValue(event->position()));
        emit profileEdited();
        update();
    }
}

void ProfileDrawingArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragIndex < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const ProfilePoint before = m_profile.points()[m_dragIndex];
    m_profile.movePoint(m_dragIndex, snappedValue(event->position()));
    // Snapping and the limits in movePoint() often leave the point where it was; such moves are
    // not reported as edits.
    if (m_profile.points()[m_dragIndex] != before) {
        emit profileEdited();
        update();
    }
}

void ProfileDrawingArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragIndex < 0)
        return;
    m_dragIndex = -1;
    refitAxes();
    update();
}

} // namespace orvane
