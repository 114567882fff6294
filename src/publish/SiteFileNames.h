#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace orvane {

// The file names of one dive's page and profile picture in a published site.
struct DiveFileNames
{
    QString page; // "orvane_web_page_ 12.htm"
    QString image; // "dive_profile_ 12.gif"
};

namespace SiteFileNames {

QString indexName(); // "index.html"
QString manifestName(); // "orvane-publish-manifest.json"

// Names for dives given in the order of entry, by the rule of Generate HTML
// ("orvane_web_page_" + NumberText(dive number) + ".htm"), so that a site and
// single generated pages share their files. Where dives share a number, the
// first entered keeps the plain names and the later ones get "-2", "-3"...
// after the number ("orvane_web_page_ 12-2.htm"). A dive without a usable
// number is "unnumbered" in the same way.
QList<DiveFileNames> assign(const QList<QVariant>& diveNumbers);

// A name as it goes into an href or src attribute.
QString hrefOf(const QString& fileName);

} // namespace SiteFileNames
} // namespace orvane
