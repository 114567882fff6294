#pragma once

#include "GeoPoint.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QPoint;
namespace orvane {
class MapCanvas;
}

// Positions written into a logbook's details, clicks on a map, and
// environment variables set for as long as a test needs them.
namespace MapFixture {

// Gives the dive at rowId this position in its details.
void place(const QString& logbookPath, qint64 rowId, const orvane::GeoPoint& position);
// The dive's stored position, if it has one.
std::optional<orvane::GeoPoint> storedPosition(const QString& logbookPath, qint64 rowId);

// Clicks the canvas where it draws the marker holding the site.
void clickSite(orvane::MapCanvas& canvas, int site);

} // namespace MapFixture
