#pragma once

#include "GeoPoint.h"

#include <QByteArray>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace orvane {

// Which country a position lies in, found offline from the ISO 3166 borders
// of the country-coder package (compiled into the program). Its borders
// reach a little way out to sea, which is where most dive sites are; far
// out at sea there is no country.
class CountryBorders
{
public:
    struct Country
    {
        QString code; // ISO 3166-1 alpha-2: "ID"
        QString name; // in English: "Indonesia"
    };

    // Reads a GeoJSON feature collection of the country-coder form. Throws
    // RuntimeError when it cannot.
    static CountryBorders fromGeoJson(const QByteArray& json);
    // The shipped borders, read once.
    static const CountryBorders& shipped();

    std::optional<Country> countryAt(const GeoPoint& point) const;
    // "Indonesia (ID)", or an empty text.
    QString describe(const GeoPoint& point) const;

private:
    struct Region
    {
        int country; // index into m_countries
        QRectF bounds; // x longitude, y latitude
        std::vector<QPolygonF> rings;
    };
    std::vector<Country> m_countries;
    std::vector<Region> m_regions;
};

} // namespace orvane
