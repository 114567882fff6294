/*
 * Draws a chart from a self-contained value, either straight onto a painter or ahead of time as a
 * picture that comes back through a future. start() keeps one copy of the scene for the comparison
 * in take() and gives another to the job, so the two threads share no scene object. A take()
 * empties the slot, after which start() can draw again.
 */
#include "ChartScene.h"

#include "ProfileRenderer.h"
#include "SerialWorker.h"

#include <QPainter>

namespace orvane {

bool ChartScene::operator==(const ChartScene& other) const
{
    return bounds == other.bounds && devicePixelRatio == other.devicePixelRatio
        && depthUnit == other.depthUnit && emptyHint == other.emptyHint
        && readable == other.readable && profile == other.profile;
}

void ChartScene::paint(QPainter& painter) const
{
    ProfileRenderer renderer(depthUnit);
    renderer.setAntialiased(true);
    renderer.setEmptyHint(emptyHint);
    if (readable)
        renderer.paint(painter, bounds, profile);
    else
        renderer.paintUnreadable(painter, bounds);
}

void ChartScene::prepareThread()
{
    ChartScene scene;
    scene.bounds = QRect(0, 0, 160, 120);
    scene.depthUnit = QStringLiteral("M");
    scene.profile = DiveProfile({{0, 0}, {7, 18.5}, {26, 9.5}, {34, 0}});
    QImage picture(scene.bounds.size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    scene.paint(painter);
}

ChartDrawnAhead::~ChartDrawnAhead()
{
    if (m_picture.valid())
        m_picture.wait();
}

void ChartDrawnAhead::start(const ChartScene& scene, SerialWorker* worker)
{
    if (m_picture.valid() || scene.bounds.isEmpty())
        return;
    m_scene = scene;
    auto draw = [scene] {
        // Opaque, as the box's own surface: the chart covers all of it.
        QImage picture(scene.bounds.size() * scene.devicePixelRatio, QImage::Format_RGB32);
        // From here on the painter counts in logical units: a 300 x 200 box at ratio 2 gets 600 x
        // 400 pixels but is still painted as 300 x 200.
        picture.setDevicePixelRatio(scene.devicePixelRatio);
        QPainter painter(&picture);
        painter.translate(-scene.bounds.topLeft());
        scene.paint(painter);
        return picture;
    };
    m_picture = SerialWorker::runOn(worker, std::move(draw));
}

QImage ChartDrawnAhead::take(const ChartScene& scene)
{
    if (!m_picture.valid())
        return {};
    // get() blocks until the drawing is done and leaves the future invalid, so a picture of
    // another scene is used up as well.
    QImage picture = m_picture.get();
    return scene == m_scene ? picture : QImage();
}

} // namespace orvane
