#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace orvane {

// One line of the index: a dive and, when its page exists, the page.
struct IndexEntry
{
    QVariant number;
    QVariant date; // a QDate, or the text an older logbook holds instead
    QString site;
    QString location;
    QVariant depth; // in the logbook's unit
    QVariant bottomTime; // minutes
    QString page; // empty: the dive's page is not there, so no link
};

namespace IndexPage {

// The site's index.html: a self-contained HTML5 page in the look of the
// diver's template (its style sheet and title picture), a summary of the log
// (dives, hours under water, deepest dive), then every dive newest first.
// Clicking a column heading sorts by it, with a small script in the page;
// nothing is loaded from the network. entries come oldest first.
QString html(const QList<IndexEntry>& entries, const QString& templateText, bool metricUnits);

} // namespace IndexPage
} // namespace orvane
