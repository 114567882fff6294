#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <vector>

namespace orvane {

// The land of the world as filled outlines in Web Mercator world
// coordinates (see MapView), read from TopoJSON: the Natural Earth land of
// the world-atlas package, compiled into the program. Each island or
// continent is a shape of its own with its bounds, so that a view draws
// only those it shows.
class LandShapes
{
public:
    struct Shape
    {
        QPainterPath outline; // world coordinates; holes by the odd-even rule
        QRectF bounds;
        int points = 0;
    };

    // Reads the polygons of one object of a TopoJSON topology. Throws
    // RuntimeError when the text is not such a topology.
    static LandShapes fromTopoJson(const QByteArray& json, const QString& object);

    // The shipped outlines, read once: 1:110 million for the whole world,
    // 1:50 million for closer views.
    static const LandShapes& coarse();
    static const LandShapes& detailed();
    // The outlines that suit a view where the world is worldSize pixels wide.
    static const LandShapes& forWorldSize(double worldSize);

    const std::vector<Shape>& shapes() const { return m_shapes; }
    int pointCount() const;

private:
    std::vector<Shape> m_shapes;
};

} // namespace orvane
