#pragma once

#include "DetailsReport.h"
#include "GeoPoint.h"
#include "PagePlaceholders.h"
#include "SiteFileNames.h"
#include "WebFiles.h"
#include "WrittenFile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <atomic>
#include <optional>

namespace orvane {

// What every page of one publish shares.
struct SiteContext
{
    QString outputFolder; // ends in "/"
    WebFiles::PageTemplate pageTemplate; // read once for every page
    QByteArray templateHash; // of its text, so a page's hash needs no copy of it
    QString depthUnit; // "M" or "Ft", as the chart shows it
    QDate today;
    const std::atomic<bool>* stop = nullptr; // set to give up the pages not yet begun
};

// One dive's page and picture to write.
struct PageJob
{
    FieldValueSource fieldValue;
    QByteArray profile; // stored form
    DiveFileNames names;
    QString previousPage; // empty at the ends
    QString nextPage;
    DetailsReport details; // empty for a dive without details
    std::optional<GeoPoint> position; // a map of the site goes on the page
};

struct PageOutcome
{
    enum class State { Written, Skipped, Failed };
    State state = State::Skipped;
    int errorNumber = 0;
    QString errorText;
    QHash<QString, WrittenFile> files; // by name, as written
};

namespace PageJobs {

// Fills the template like Generate HTML, except that a number field holding
// other text is shown as written, then the site's own optional
// placeholders "<!--IndexPage-->", "<!--PreviousPage-->" and
// "<!--NextPage-->" and the details' placeholders wherever they occur (a
// template without them is filled as it is).
QString pageText(const PageJob& job, const SiteContext& site);

// Writes the picture, then the page, each whole or not at all, without
// waiting for the disk (WebFiles::flushFolder() does, for all). Safe to run on
// any thread. Never throws: a failure comes back in the outcome.
PageOutcome write(const PageJob& job, const SiteContext& site);

// The placeholders a site fills beyond those of Generate HTML.
QString indexPlaceholder(); // "<!--IndexPage-->"
QString previousPlaceholder(); // "<!--PreviousPage-->"
QString nextPlaceholder(); // "<!--NextPage-->"

} // namespace PageJobs
} // namespace orvane
