#pragma once

#include "DiveProfile.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <future>

class QPainter;

namespace orvane {

// All that a chart box's picture depends on: where it is drawn, in which
// unit, and what.
struct ChartScene
{
    QRect bounds;
    qreal devicePixelRatio = 1;
    QString depthUnit;
    QString emptyHint; // shown in a chart without points; none when empty
    bool readable = true;
    DiveProfile profile;

    bool operator==(const ChartScene& other) const;
    bool operator!=(const ChartScene& other) const { return !(*this == other); }

    void paint(QPainter& painter) const;

    // Loads on the calling thread what a thread's first chart needs (its
    // font, its figures' glyphs), so that a chart drawn there later costs
    // only its own drawing.
    static void prepareThread();
};

// Draws a chart box's picture on a worker thread while the window is being
// shown, so that its first paint only copies the picture. The picture is
// taken only for the very scene it was drawn for.
class SerialWorker;

class ChartDrawnAhead
{
public:
    ChartDrawnAhead() = default;
    // Waits for the worker, if it is still drawing.
    ~ChartDrawnAhead();

    ChartDrawnAhead(const ChartDrawnAhead&) = delete;
    ChartDrawnAhead& operator=(const ChartDrawnAhead&) = delete;

    // Starts drawing scene, unless a drawing is still waiting to be taken:
    // on the given worker, after what it was given before, or on a thread of
    // its own.
    void start(const ChartScene& scene, SerialWorker* worker = nullptr);
    // The picture drawn for scene, once the worker is through; null when
    // nothing was drawn or it was drawn for another scene.
    QImage take(const ChartScene& scene);

private:
    ChartScene m_scene;
    std::future<QImage> m_picture;
};

} // namespace orvane
