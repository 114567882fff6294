#pragma once

#include "GeoPoint.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

namespace orvane {

class ReadOnlyLogbook;

// A dive site as the map shows it: the dives that share a site name and a
// position. The site name is free text, so two dives at sites of one name
// that lie apart are two sites.
struct DiveSite
{
    QString name;
    GeoPoint position;
    QPointF world; // Web Mercator, see MapView
    std::vector<qint64> dives; // rowids, in the logbook's order
};

// One dive of a site as its list shows it.
struct SiteDive
{
    qint64 rowId = 0;
    QString number;
    QString date;
    QString depth; // in the logbook's units, as stored
};

namespace DiveSites {

// Every site with a position, from the dives' details; none in a logbook
// without them. Positions out of range are left out, never drawn anywhere.
// A reading cancelled part way returns what it had (to be thrown away).
std::vector<DiveSite> read(const ReadOnlyLogbook& logbook,
                           const std::atomic_bool* cancel = nullptr);
// The same sites from the dive list's slim copy of the logbook (ListCache),
// a few dozen bytes a dive instead of whole rows: nothing when the copy was
// not made from the logbook as it is now (its fingerprint), or has no
// positions.
std::optional<std::vector<DiveSite>> readCopy(const ReadOnlyLogbook& copy,
                                              const QByteArray& fingerprint,
                                              const std::atomic_bool* cancel = nullptr);

// The sites as far as their dives are among shown (sorted rowids): a site
// keeps only its shown dives, and a site without any is left out.
std::vector<DiveSite> only(const std::vector<DiveSite>& sites, const std::vector<qint64>& shown);

// The world rectangle around every site; empty when there are none.
QRectF bounds(const std::vector<DiveSite>& sites);

// Number, date and depth of these dives, as the dive list shows them.
std::vector<SiteDive> describe(const ReadOnlyLogbook& logbook, const std::vector<qint64>& rowIds);

} // namespace DiveSites
} // namespace orvane
