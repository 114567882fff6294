#pragma once

#include "DiveDetails.h"
#include "DiveSnapshot.h"
#include "PageJob.h"
#include "PublishManifest.h"
#include "SiteMaps.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

class QThreadPool;

namespace orvane {

struct PublishRequest
{
    QString logbookPath;
    // The folder holding the program file; the template and the shared
    // images lie in its "Orvane Web/" folder.
    QString programFolder;
    QString outputFolder; // ends in "/"
    QDate today;
    bool metricUnits = true; // the units the logbook's numbers are in
};

struct PublishResult
{
    int dives = 0;
    int written = 0; // pages written this time
    int unchanged = 0; // pages left as they were
    int removed = 0; // pages of dives deleted since the last publish
    int failed = 0;
    bool stopped = false; // cancelled, or given up after a file error
    QStringList errors; // the causes, one line each, first ones first
};

// Publishes a whole logbook as a web site into the output folder: one page
// and profile picture per dive (as Generate HTML makes them), the shared
// images, index.html and a manifest. Only pages whose dive, neighbours or
// template changed since the last publish are written again; pages of dives
// deleted since are removed; files the manifest does not list are never
// touched. The index is written last, from the pages actually there, and
// links only those.
class LogbookPublisher
{
public:
    // Reads the dives, the template (once) and the manifest and works out
    // what to do; safe to run off the window's thread. Throws RuntimeError for what stops a publish
    // before it begins: no or a missing (76) or read-only (75) output folder, a template that is
    // missing (53) or lacks a placeholder (5), a damaged manifest (75), an
    // index.html that a publish did not write (58), an unreadable logbook.
    explicit LogbookPublisher(const PublishRequest& request);

    int diveCount() const { return int(m_snapshot.dives().size()); }
    int pagesToWrite() const { return int(m_jobs.size()); }
    int pagesToRemove() const { return int(m_removals.size()); }

    // Writes the pages on the pool's threads. The future's progress counts
    // pages. A pool of the caller's own: Qt's global pool is also the one
    // the window's painting waits on.
    QFuture<void> start(QThreadPool& pool);
    // Pages not yet begun are left alone; those being written finish.
    void stop() { m_stop = true; }
    // After the future has finished: removals, shared images, index and
    // manifest. Never throws; problems are in the result.
    PublishResult finish();

    // start() on a pool of its own, wait, finish(). pageDone is called on the worker threads after
    // each page, with the number of pages done so far.
    PublishResult run(const std::function<void(int done)>& pageDone = {});

private:
    void planPages();
    // Whether the page's files are there as the last publish wrote them from
    // the same inputs.
    bool isUpToDate(const PageJob& job, const QString& hash);
    QList<SiteMaps::Pin> mapPins() const;

    PublishRequest m_request;
    SiteContext m_site;
    DiveSnapshot m_snapshot;
    QHash<qint64, DiveDetails> m_details; // by rowid, dives with details only
    PublishManifest m_manifest;
    QList<int> m_chronological; // dive indexes, oldest first
    QList<DiveFileNames> m_names; // by dive index
    QHash<qint64, GeoPoint> m_positions; // by rowid
    QList<PageJob> m_jobs;
    QList<QString> m_jobHashes;
    QList<int> m_jobIndexes; // what the workers map over; lives as long as they run
    std::vector<PageOutcome> m_outcomes;
    QStringList m_removals; // pages
    int m_unchanged = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_done{0};
    std::function<void(int)> m_pageDone;
};

} // namespace orvane
