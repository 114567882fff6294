#pragma once

#include <QMetaType>

namespace orvane {

// A place on the earth in decimal degrees, WGS 84: latitude north positive,
// longitude east positive.
struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;

    bool isValid() const
    {
        return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
    }
    bool operator==(const GeoPoint& other) const
    {
        return latitude == other.latitude && longitude == other.longitude;
    }
    bool operator!=(const GeoPoint& other) const { return !(*this == other); }
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::GeoPoint)
