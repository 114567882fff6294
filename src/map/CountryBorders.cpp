/*
 * Finds the country of a position by testing it against polygons read from GeoJSON. fromGeoJson
 * goes through the features twice, first collecting countries by code and then attaching polygons
 * to them by index. countryAt walks the regions in file order, passes over those whose box misses
 * the point, and returns the first one whose rings contain it; describe only formats that answer.
 * shipped parses the built-in resource on first use and shares the one object from then on.
 */
#include "CountryBorders.h"

#include "RuntimeError.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

namespace {

constexpr int DataError = 13;

[[noreturn]] void notBorders(const QString& why)
{
    throw RuntimeError(DataError,
                       QStringLiteral("The country borders cannot be read: %1.").arg(why));
}

QPolygonF ringOf(const QJsonArray& points)
{
    QPolygonF ring;
    ring.reserve(points.size());
    for (const QJsonValue& value : points) {
        const QJsonArray point = value.toArray();
        // GeoJSON puts longitude before latitude, so x is longitude and y latitude; countryAt
        // builds its point the same way round.
        ring.append(QPointF(point[0].toDouble(), point[1].toDouble()));
    }
    return ring;
}

// Whether p lies inside the rings taken together (odd-even: holes are rings too).
bool inside(const std::vector<QPolygonF>& rings, const QPointF& p)
{
    bool in = false;
    for (const QPolygonF& ring : rings) {
        const qsizetype n = ring.size();
        // j trails i by one and starts at the last point, so the edge that closes the ring is
        // tested too, whether or not the ring repeats its first point.
        for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
            const QPointF& a = ring[i];
            const QPointF& b = ring[j];
            // Counts the edges crossed by a ray running from p towards greater x. The first test
            // makes the two y values differ, so the division never has a zero divisor. In the
            // square (0,0) (4,0) (4,4) (0,4), the point (1,2) crosses the edge at x = 4 but not
            // the one at x = 0: one flip, so inside.
            if ((a.y() > p.y()) != (b.y() > p.y())
                && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                in = !in;
        }
    }
    return in;
}

} // namespace

CountryBorders CountryBorders::fromGeoJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        notBorders(error.errorString());
    const QJsonArray features = document.object().value(QLatin1String("features")).toArray();
    if (features.isEmpty())
        notBorders(QStringLiteral("there are no features"));

    CountryBorders borders;
    QHash<QString, int> byCode;
    // Countries first, so that regions of a country (Bali, Crimea) can name theirs.
    for (const QJsonValue& value : features) {
        const QJsonObject properties
            = value.toObject().value(QLatin1String("properties")).toObject();
        const QString code = properties.value(QLatin1String("iso1A2")).toString();
        // The first feature with a code supplies the name; later ones with that code add only
        // polygons, in the second pass.
        if (code.isEmpty() || byCode.contains(code))
            continue;
        // Taken before the push_back, so the size is the index the new country is about to get.
        byCode.insert(code, int(borders.m_countries.size()));
        borders.m_countries.push_back({code, properties.value(QLatin1String("nameEn")).toString()});
    }
    for (const QJsonValue& value : features) {
        const QJsonObject feature = value.toObject();
        const QJsonObject geometry = feature.value(QLatin1String("geometry")).toObject();
        if (geometry.value(QLatin1String("type")).toString() != QLatin1String("MultiPolygon"))
            continue;
        const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
        QString code = properties.value(QLatin1String("iso1A2")).toString();
        if (code.isEmpty())
            code = properties.value(QLatin1String("country")).toString();
        const auto country = byCode.constFind(code);
        if (country == byCode.cend())
            continue; // land no country claims
        for (const QJsonValue& polygon : geometry.value(QLatin1String("coordinates")).toArray()) {
            Region region;
            region.country = *country;
            for (const QJsonValue& ring : polygon.toArray())
                region.rings.push_back(ringOf(ring.toArray()));
            // The first ring is the outline and the others are holes, so without a usable outline
            // the whole polygon is dropped.
            if (region.rings.empty() || region.rings.front().size() < 3)
                continue;
            // Holes lie within the outline, so its box covers the region. With y as latitude,
            // top() is the southern edge and bottom() the northern one.
            region.bounds = region.rings.front().boundingRect();
            borders.m_regions.push_back(std::move(region));
        }
    }
    return borders;
}

const CountryBorders& CountryBorders::shipped()
{
    // The object is never deleted, so the reference stays good even while other statics are
    // destroyed at exit. If loading throws, the static stays unset and the next call tries again.
    static const CountryBorders& borders = []() -> const CountryBorders& {
        QFile data(QStringLiteral(":/orvane/map/borders.json"));
        if (!data.open(QIODevice::ReadOnly))
            notBorders(QStringLiteral("they are missing from the program"));
        return *new CountryBorders(fromGeoJson(data.readAll()));
    }();
    return borders;
}

std::optional<CountryBorders::Country> CountryBorders::countryAt(const GeoPoint& point) const
{
    if (!point.isValid())
        return std::nullopt;
    const QPointF p(point.longitude, point.latitude);
    for (const Region& region : m_regions) {
        // Bounds are closed: a point on the edge of a box is still tested.
        if (p.x() < region.bounds.left() || p.x() > region.bounds.right()
            || p.y() < region.bounds.top() || p.y() > region.bounds.bottom())
            continue;
        if (inside(region.rings, p))
            return m_countries[size_t(region.country)];
    }
    return std::nullopt;
}

QString CountryBorders::describe(const GeoPoint& point) const
{
    const std::optional<Country> country = countryAt(point);
    return country ? QStringLiteral("%1 (%2)").arg(country->name, country->code) : QString();
}

} // namespace orvane
