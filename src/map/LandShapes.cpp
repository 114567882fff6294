/*
 * Turns TopoJSON land into painter paths in Web Mercator world coordinates. fromTopoJson checks
 * the topology, lets decodeArcs project all arcs up front, and then has addPolygon join them into
 * rings and store one Shape per polygon. coarse and detailed each load their own resource on first
 * use, and forWorldSize chooses between them. Problems found on the way leave through notTopology
 * as a RuntimeError.
 */
#include "LandShapes.h"

#include "MapView.h"
#include "RuntimeError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>

namespace orvane {

namespace {

constexpr int DataError = 13;

[[noreturn]] void notTopology(const QString& why)
{
    throw RuntimeError(DataError, QStringLiteral("The map outlines cannot be read: %1.").arg(why));
}

// TopoJSON keeps each arc once, as quantized steps from its previous point;
// the polygons name arcs by index (~i for arc i walked backwards).
std::vector<QPolygonF> decodeArcs(const QJsonObject& topology)
{
    const QJsonObject transform = topology.value(QLatin1String("transform")).toObject();
    const QJsonArray scale = transform.value(QLatin1String("scale")).toArray();
    const QJsonArray translate = transform.value(QLatin1String("translate")).toArray();
    // Without a full transform the points are absolute; scale 1 and offset 0 then let the same
    // formula below serve both cases.
    const bool quantized = scale.size() == 2 && translate.size() == 2;
    const double sx = quantized ? scale[0].toDouble() : 1;
    const double sy = quantized ? scale[1].toDouble() : 1;
    const double tx = quantized ? translate[0].toDouble() : 0;
    const double ty = quantized ? translate[1].toDouble() : 0;

    std::vector<QPolygonF> arcs;
    const QJsonArray all = topology.value(QLatin1String("arcs")).toArray();
    arcs.reserve(size_t(all.size()));
    for (const QJsonValue& arcValue : all) {
        const QJsonArray steps = arcValue.toArray();
        QPolygonF arc;
        arc.reserve(steps.size());
        // The sums start again for each arc, as its first step is counted from the origin of the
        // grid and not from the arc before.
        double x = 0;
        double y = 0;
        for (const QJsonValue& stepValue : steps) {
            const QJsonArray step = stepValue.toArray();
            if (step.size() < 2)
                notTopology(QStringLiteral("an arc has a point without two numbers"));
            if (quantized) {
                // With scale 0.5 and offsets -180 and -90, the steps (100,50) and (3,-2) give x
                // 100 then 103 and y 50 then 48, that is longitudes -130 and -128.5 and latitudes
                // -65 and -66.
                x += step[0].toDouble();
                y += step[1].toDouble();
            } else {
                x = step[0].toDouble();
                y = step[1].toDouble();
            }
            // The braces build a GeoPoint, which takes latitude first, hence y before x.
            arc.append(Mercator::toWorld({y * sy + ty, x * sx + tx}));
        }
        arcs.push_back(std::move(arc));
    }
    return arcs;
}

QPolygonF ring(const QJsonArray& arcIndexes, const std::vector<QPolygonF>& arcs)
{
    QPolygonF points;
    for (const QJsonValue& value : arcIndexes) {
        const int index = value.toInt();
        const bool reversed = index < 0;
        // ~ maps -1 to arc 0 and -3 to arc 2; plain negation could not express arc 0 walked
        // backwards.
        const size_t arc = size_t(reversed ? ~index : index);
        if (arc >= arcs.size())
            notTopology(QStringLiteral("a polygon names arc %1 of %2").arg(arc).arg(arcs.size()));
        const QPolygonF& part = arcs[arc];
        // Each arc starts where the one before ended: that point is not repeated.
        const int skip = points.isEmpty() ? 0 : 1;
        // The point to leave out is the first one walked, which is the arc's last when reversed:
        // after another arc, A B C backwards adds B and A, while as the first arc of a ring it
        // adds C, B and A.
        if (reversed) {
            for (int i = int(part.size()) - 1 - skip; i >= 0; --i)
                points.append(part[i]);
        } else {
            for (int i = skip; i < part.size(); ++i)
                points.append(part[i]);
        }
    }
    return points;
}

void addPolygon(const QJsonArray& rings, const std::vector<QPolygonF>& arcs,
                std::vector<LandShapes::Shape>& shapes)
{
    LandShapes::Shape shape;
    // With odd-even filling an inner ring becomes a hole whichever way round it runs.
    shape.outline.setFillRule(Qt::OddEvenFill);
    for (const QJsonValue& ringValue : rings) {
        const QPolygonF points = ring(ringValue.toArray(), arcs);
        // Fewer than three points enclose no area.
        if (points.size() < 3)
            continue;
        shape.outline.addPolygon(points);
        shape.outline.closeSubpath();
        shape.points += int(points.size());
    }
    // Every ring was dropped, so no shape is stored and views are spared an empty one.
    if (shape.points == 0)
        return;
    shape.bounds = shape.outline.boundingRect();
    shapes.push_back(std::move(shape));
}

// Parses anew on each call and gives up ownership of the result for good. The statics in coarse
// and detailed are what limit this to once a file, so go through them.
const LandShapes& shipped(const QString& file)
{
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly))
        notTopology(QStringLiteral("%1 is missing from the program").arg(file));
    static const QString object = QStringLiteral("land");
    // Each file is read once and kept for the life of the program.
    auto* shapes = new LandShapes(LandShapes::fromTopoJson(data.readAll(), object));
    return *shapes;
}

} // namespace

LandShapes LandShapes::fromTopoJson(const QByteArray& json, const QString& object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        notTopology(error.errorString());
    const QJsonObject topology = document.object();
    if (topology.value(QLatin1String("type")).toString() != QLatin1String("Topology"))
        notTopology(QStringLiteral("the text is not a TopoJSON topology"));
    const QJsonObject root
        = topology.value(QLatin1String("objects")).toObject().value(object).toObject();
    // A missing key reads as an empty object, so this one test covers a topology without "objects"
    // as well as one without the wanted name.
    if (root.isEmpty())
        notTopology(QStringLiteral("it has no object \"%1\"").arg(object));
    const std::vector<QPolygonF> arcs = decodeArcs(topology);

    LandShapes land;
    // The arcs of a MultiPolygon are nested one level deeper than those of a Polygon. Other
    // geometry types, including a collection inside a collection, add nothing.
    const auto addGeometry = [&](const QJsonObject& geometry) {
        const QString type = geometry.value(QLatin1String("type")).toString();
        const QJsonArray parts = geometry.value(QLatin1String("arcs")).toArray();
        if (type == QLatin1String("Polygon")) {
            addPolygon(parts, arcs, land.m_shapes);
        } else if (type == QLatin1String("MultiPolygon")) {
            for (const QJsonValue& polygon : parts)
                addPolygon(polygon.toArray(), arcs, land.m_shapes);
        }
    };
    if (root.value(QLatin1String("type")).toString() == QLatin1String("GeometryCollection")) {
        for (const QJsonValue& geometry : root.value(QLatin1String("geometries")).toArray())
            addGeometry(geometry.toObject());
    } else {
        addGeometry(root);
    }
    return land;
}

const LandShapes& LandShapes::coarse()
{
    // Loaded on the first call; if that throws, the static stays unset and the next call tries
    // again.
    static const LandShapes& land = shipped(QStringLiteral(":/orvane/map/land-110m.json"));
    return land;
}

const LandShapes& LandShapes::detailed()
{
    static const LandShapes& land = shipped(QStringLiteral(":/orvane/map/land-50m.json"));
    return land;
}

// A width of exactly 4096 already gets the detailed set. Only the chosen set is loaded, so a
// program that stays zoomed out never parses the larger scale.
const LandShapes& LandShapes::forWorldSize(double worldSize)
{
    // Beyond about four screens across the coarse coasts show their corners.
    return worldSize < 4096 ? coarse() : detailed();
}

// Counts the points of the rings that were kept; arcs shared by two rings count in both.
int LandShapes::pointCount() const
{
    int count = 0;
    for (const Shape& shape : m_shapes)
        count += shape.points;
    return count;
}

} // namespace orvane
