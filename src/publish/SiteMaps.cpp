/*
 * Places maps in a site's pages: one picture for a dive's page, and one overview with clickable
 * areas for the index. pictureFor() and indexPicture() decide the file names, which pageWithMap()
 * and indexWithMap() then link. Only indexWithMap() writes a file; siteMapBytes() hands its
 * picture back for the caller to store.
 */
#include "SiteMaps.h"

#include "DiveSites.h"
#include "MapImages.h"
#include "ReadOnlyLogbook.h"
#include "SiteFileNames.h"

#include <QFileInfo>

namespace orvane::SiteMaps {

QString pictureFor(const QString& profileImage)
{
    // The folder and the last suffix go first, then the prefix: "dive_profile_ 12.gif" gives " 12"
    // and so "site_map_ 12.png".
    QString name = QFileInfo(profileImage).completeBaseName();
    if (name.startsWith(QLatin1String("dive_profile_")))
        name = name.mid(int(qstrlen("dive_profile_")));
    return QStringLiteral("site_map_%1.png").arg(name);
}

QString indexPicture()
{
    return QStringLiteral("site_map_all.png");
}

QHash<qint64, GeoPoint> positions(const QString& logbookPath)
{
    QHash<qint64, GeoPoint> byDive;
    const ReadOnlyLogbook logbook(logbookPath);
    for (const DiveSite& site : DiveSites::read(logbook)) {
        // One site lists several dives. A dive listed under two sites keeps the position of the
        // later one.
        for (const qint64 dive : site.dives)
            byDive.insert(dive, site.position);
    }
    return byDive;
}

QString pageWithMap(const QString& page, const QString& picture)
{
    const QString image
        = QStringLiteral("<p class=\"site-map\"><img src=\"%1\" width=\"360\" height=\"240\" "
                         "alt=\"Map of the dive site\"></p>")
              .arg(SiteFileNames::hrefOf(picture));
    static const QString placeholder = QStringLiteral("<!--SiteMap-->");
    QString text = page;
    if (text.contains(placeholder))
        return text.replace(placeholder, image);
    // Searched from the end, so an earlier "</body" in the page's text is passed over.
    const qsizetype body = text.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (body < 0)
        return text + image;
    return text.insert(body, image + QStringLiteral("\r\n"));
}

QByteArray siteMapBytes(const GeoPoint& position)
{
    return MapImages::pngBytes(MapImages::site(position));
}

QString indexWithMap(const QString& index, const QList<Pin>& pins, const QString& outputFolder)
{
    if (pins.isEmpty())
        return index;
    std::vector<GeoPoint> positions;
    positions.reserve(size_t(pins.size()));
    for (const Pin& pin : pins)
        positions.push_back(pin.position);
    const MapImages::Overview overview = MapImages::sites(positions);
    // The folder and the name are joined as they stand, so outputFolder must end in a separator.
    // Writing comes first: if it throws, no index linking the picture is returned.
    MapImages::writePng(overview.image, outputFolder + indexPicture());

    QString html
        = QStringLiteral("<section class=\"site-map\">\n<h2>Dive sites</h2>\n"
                         "<img src=\"%1\" width=\"%2\" height=\"%3\" usemap=\"#dive-sites\" "
                         "alt=\"Map of the dive sites\">\n<map name=\"dive-sites\">\n")
              .arg(indexPicture())
              .arg(overview.image.width())
              .arg(overview.image.height());
    for (int i = 0; i < pins.size(); ++i) {
        const Pin& pin = pins[i];
        // Markers are matched to pins by index alone, so the positions must stay in the order of
        // the pins.
        const QRect& r = overview.markers[size_t(i)];
        const QString title
            = QStringLiteral("%1 (%2 %3)")
                  .arg(pin.title.isEmpty() ? QStringLiteral("Unnamed site") : pin.title)
                  .arg(pin.dives)
                  .arg(pin.dives == 1 ? QStringLiteral("dive") : QStringLiteral("dives"))
                  .toHtmlEscaped();
        // The link and the title go in with one call, so a percent sign in the link, as in %20, is
        // not taken for a place to fill.
        html += QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"%5\" "
                               "title=\"%6\" alt=\"%6\">\n")
                    .arg(r.left())
                    .arg(r.top())
                    .arg(r.right())
                    .arg(r.bottom())
                    .arg(SiteFileNames::hrefOf(pin.page), title);
    }
    html += QStringLiteral("</map>\n</section>\n");
    QString text = index;
    const qsizetype table = text.indexOf(QLatin1String("<table class=\"dives\""));
    // An index without that table gets the map at its very end.
    if (table < 0)
        return text + html;
    return text.insert(table, html);
}

} // namespace orvane::SiteMaps
