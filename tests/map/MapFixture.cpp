/*
 * Reads and writes one dive's position through DetailsFixture, and turns a site's index into a
 * mouse click on the marker that holds it.
 */
#include "MapFixture.h"

#include "DetailsFixture.h"
#include "MapCanvas.h"

#include <QTest>

namespace MapFixture {

void place(const QString& logbookPath, qint64 rowId, const orvane::GeoPoint& position)
{
    // The details are read first and written back whole, so the dive's other details survive.
    orvane::DiveDetails details = DetailsFixture::read(logbookPath, rowId);
    details.latitude = position.latitude;
    details.longitude = position.longitude;
    DetailsFixture::write(logbookPath, rowId, details);
}

std::optional<orvane::GeoPoint> storedPosition(const QString& logbookPath, qint64 rowId)
{
    const orvane::DiveDetails details = DetailsFixture::read(logbookPath, rowId);
    if (!details.hasPosition())
        return std::nullopt;
    return orvane::GeoPoint{*details.latitude, *details.longitude};
}

void clickSite(orvane::MapCanvas& canvas, int site)
{
    const int cluster = canvas.clusterOfSite(site);
    // A negative cluster ends the whole test program here.
    if (cluster < 0)
        qFatal("site %d has no marker", site);
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, canvas.markerPoint(cluster));
}

} // namespace MapFixture
