#pragma once

#include "GeoPoint.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvane {

// The maps of a published site, drawn offline: a small map of its site on
// each dive's page that has a position, and one map of every site on the
// index, each pin a link to the latest dive there.
namespace SiteMaps {

// "site_map_ 12.png" beside "dive_profile_ 12.gif".
QString pictureFor(const QString& profileImage);
QString indexPicture(); // "site_map_all.png"

// Every dive's position, by rowid; none in a logbook without details.
// Throws RuntimeError when the logbook cannot be read.
QHash<qint64, GeoPoint> positions(const QString& logbookPath);

// The page with the map picture where the template has "<!--SiteMap-->",
// else at the end of its body.
QString pageWithMap(const QString& page, const QString& picture);
// The picture of the site's map, as its file holds it.
QByteArray siteMapBytes(const GeoPoint& position);

struct Pin
{
    GeoPoint position;
    QString title; // the site's name
    QString page; // the dive's page it links to
    int dives = 0;
};
// Writes the map of the pins into the output folder and returns the index
// with the map before its table of dives. Without pins the index is left
// as it was. Throws RuntimeError when the picture cannot be written.
QString indexWithMap(const QString& index, const QList<Pin>& pins, const QString& outputFolder);

} // namespace SiteMaps
} // namespace orvane
