/*
 * Publishes a logbook as a folder of web pages, rewriting just the pages whose input changed or
 * whose files are gone. The constructor checks the folder and the template, reads the logbook and
 * plans the work; start writes the planned pages on a thread pool; finish, called once the pool is
 * done, records the results in the manifest, removes outdated pages and brings the index up to
 * date. The manifest ties one publish to the next: it holds the hashes of listed pages and tells
 * whether the index may be replaced. Jobs, hashes and outcomes share one index.
 */
#include "LogbookPublisher.h"

#include "DetailsSnapshot.h"
#include "FieldKinds.h"
#include "IndexPage.h"
#include "LogbookUnits.h"
#include "PagePlaceholders.h"
#include "SiteFileNames.h"
#include "SiteMaps.h"
#include "WebExportErrors.h"
#include "WebFileNames.h"
#include "WebFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

namespace orvane {

namespace {

// Raised when anything that goes into a page changes its meaning.
constexpr int PageFormatVersion = 1;
constexpr int MostErrorsListed = 10;

void requireOutputFolder(const QString& outputFolder)
{
    if (outputFolder.isEmpty())
        throw RuntimeError(WebErr::NoWebFolder,
                           QStringLiteral("No web output folder is set. Choose one with "
                                          "Setup > HTML Path, then publish again."));
    WebFiles::requireWritableFolder(outputFolder);
}

// Hashes the string's UTF-16 units directly, hence two bytes for each; no conversion is made.
QByteArray textHash(const QString& text)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2),
        QCryptographicHash::Sha1);
}

// Hashes what decides a page's content, so an equal hash means the page need not be written again.
// The neighbours' names are part of it: a dive inserted between two others changes the next link
// of one and the previous link of the other, so three pages are written. The context's today is
// left out, so a new day alone rewrites nothing.
QString inputHash(const SiteContext& site, const DiveSnapshot::Dive& dive, const PageJob& job)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << PageFormatVersion << site.templateHash << int(site.pageTemplate.mark)
           << site.depthUnit << job.names.page << job.names.image << job.previousPage
           << job.nextPage << dive.values;
    // Details join the hash only where a dive has them, so that the pages of
    // dives without any keep the hash they had before details existed.
    if (!job.details.isEmpty())
        for (const DetailsReport::Line& line : job.details.lines())
            stream << line.caption << line.text;
    if (job.position)
        stream << job.position->latitude << job.position->longitude;
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Tells errors that stop the whole publish from those that fail a single page.
bool isFileError(int number)
{
    return number == WebErr::FileAccess || number == Err::PathNotFound || number == 61
        || number == 76 || number == 7;
}

} // namespace

// The checks run first and throw before the logbook is read, so an unusable folder, an incomplete
// template or a foreign index is refused before any dive is planned.
LogbookPublisher::LogbookPublisher(const PublishRequest& request)
    : m_request(request)
{
    requireOutputFolder(request.outputFolder);
    m_site.outputFolder = request.outputFolder;
    m_site.pageTemplate
        = WebFiles::readPageTemplate(WebFileNames::templateFile(request.programFolder));
    // A template that lacks a placeholder fails here, once, rather than on
    // every page.
    PagePlaceholders::requireAll(m_site.pageTemplate.text, m_site.pageTemplate.fileName);
    m_site.templateHash = textHash(m_site.pageTemplate.text);
    m_site.depthUnit = request.metricUnits ? QStringLiteral("M") : QStringLiteral("Ft");
    m_site.today = request.today;
    // The jobs can see a stop through this pointer, so the publisher must stay in place while they
    // run.
    m_site.stop = &m_stop;

    // The folder must end in a separator, as names are appended to it directly.
    m_manifest = PublishManifest::load(request.outputFolder + SiteFileNames::manifestName());
    const QString index = request.outputFolder + SiteFileNames::indexName();
    if (QFileInfo::exists(index) && !m_manifest.ownsIndex())
        throw RuntimeError(WebErr::FileAlreadyExists,
                           QStringLiteral("The folder \"%1\" already holds an index.html that "
                                          "Orvane did not write. Move it away or choose "
                                          "another folder with Setup > HTML Path.")
                               .arg(QDir::toNativeSeparators(request.outputFolder)));

    m_snapshot = DiveSnapshot::read(request.logbookPath);
    m_details = DetailsSnapshot::read(request.logbookPath);
    planPages();
}

// Walks the dives in order of time and sorts them into pages to write and pages left alone.
// m_names and the snapshot share one order, and m_chronological holds indexes into it: with 2, 0,
// 1 the second page is dive 0, its previous page is that of dive 2 and its next that of dive 1.
void LogbookPublisher::planPages()
{
    const QList<DiveSnapshot::Dive>& dives = m_snapshot.dives();
    QList<QVariant> numbers;
    numbers.reserve(dives.size());
    for (const DiveSnapshot::Dive& dive : dives)
        numbers.append(m_snapshot.value(dive, QStringLiteral("Dive Number")));
    m_names = SiteFileNames::assign(numbers);
    m_chronological = m_snapshot.chronologicalOrder();
    m_positions = SiteMaps::positions(m_request.logbookPath);

    // Relies on the profile being the last field name; a field added after it would be taken for
    // the profile.
    const QString profileField = FieldKinds::fieldNames().last();
    QSet<QString> current;
    for (int position = 0; position < m_chronological.size(); ++position) {
        const int index = m_chronological[position];
        const DiveSnapshot::Dive& dive = dives[index];
        PageJob job;
        job.fieldValue = m_snapshot.source(dive);
        job.profile = m_snapshot.value(dive, profileField).toByteArray();
        job.names = m_names[index];
        const auto details = m_details.constFind(dive.rowId);
        if (details != m_details.cend()) {
            job.details
                = DetailsReport(*details, m_snapshot.value(dive, QStringLiteral("Time (TBT)")),
                                job.profile, LogbookUnits(m_request.metricUnits));
        }
        if (position > 0)
            job.previousPage = m_names[m_chronological[position - 1]].page;
        if (position + 1 < m_chronological.size())
            job.nextPage = m_names[m_chronological[position + 1]].page;
        if (const auto place = m_positions.constFind(dive.rowId); place != m_positions.cend())
            job.position = *place;
        current.insert(job.names.page);

        const QString hash = inputHash(m_site, dive, job);
        const auto listed = m_manifest.pages().constFind(job.names.page);
        // A matching hash is not enough: a page, picture or needed map deleted from the folder is
        // written again.
        const bool upToDate = listed != m_manifest.pages().cend() && listed->hash == hash
            && QFileInfo::exists(m_site.outputFolder + job.names.page)
            && QFileInfo::exists(m_site.outputFolder + job.names.image)
            && (!job.position
                || QFileInfo::exists(m_site.outputFolder + SiteMaps::pictureFor(job.names.image)));
        if (upToDate) {
            ++m_unchanged;
            continue;
        }
        m_jobs.append(std::move(job));
        m_jobHashes.append(hash);
    }
    for (auto it = m_manifest.pages().cbegin(); it != m_manifest.pages().cend(); ++it)
        if (!current.contains(it.key()))
            m_removals.append(it.key());
    // One slot a job, made beforehand, so the workers write to separate elements and the container
    // does not grow under them.
    m_outcomes.assign(m_jobs.size(), PageOutcome());
}

// Does not wait for the pages. The map works on m_jobIndexes in place and the lambda uses this, so
// the publisher must outlive the running future.
QFuture<void> LogbookPublisher::start(QThreadPool& pool)
{
    m_done = 0;
    m_jobIndexes.resize(m_jobs.size());
    std::iota(m_jobIndexes.begin(), m_jobIndexes.end(), 0);
    return QtConcurrent::map(&pool, m_jobIndexes, [this](int i) {
        PageOutcome outcome = PageJobs::write(m_jobs[i], m_site);
        if (outcome.state == PageOutcome::State::Failed && isFileError(outcome.errorNumber))
            m_stop = true; // the folder or the disk gave out: the other pages would too
        m_outcomes[size_t(i)] = std::move(outcome);
        const int done = ++m_done;
        // Called on a worker's thread without a lock, so calls can overlap and counts can arrive
        // out of order.
        if (m_pageDone)
            m_pageDone(done);
    });
}

QList<SiteMaps::Pin> LogbookPublisher::mapPins() const
{
    // One pin a place, linked to the latest dive there whose page exists.
    QList<SiteMaps::Pin> pins;
    QHash<QPair<double, double>, int> byPlace;
    for (const int index : std::as_const(m_chronological)) {
        const DiveSnapshot::Dive& dive = m_snapshot.dives()[index];
        const auto place = m_positions.constFind(dive.rowId);
        const QString page = m_names[index].page;
        if (place == m_positions.cend() || !QFileInfo::exists(m_site.outputFolder + page))
            continue;
        // Places match by exact coordinates. The hash keeps indexes rather than references, since
        // pins may move its elements as it grows.
        const QPair<double, double> key(place->latitude, place->longitude);
        auto found = byPlace.constFind(key);
        if (found == byPlace.cend())
            found = byPlace.insert(key, int(pins.size())), pins.append({*place, {}, {}, 0});
        SiteMaps::Pin& pin = pins[*found];
        // Later dives overwrite the title and page. Three dives at one place, the second without a
        // page, give one pin with a count of 2 and the third dive's link.
        pin.title = m_snapshot.value(dive, QStringLiteral("Site Name")).toString();
        pin.page = page;
        ++pin.dives;
    }
    return pins;
}

// Does start, a wait and finish in one blocking call. A caller using start itself has to wait
// likewise, because finish reads the outcomes without a lock.
PublishResult LogbookPublisher::run(const std::function<void(int done)>& pageDone)
{
    m_pageDone = pageDone;
    QThreadPool pool;
    start(pool).waitForFinished();
    m_pageDone = nullptr;
    return finish();
}

// Puts the RuntimeErrors of its steps into the result and goes on, so a flush or image copy that
// fails does not keep the index from being written.
PublishResult LogbookPublisher::finish()
{
    PublishResult result;
    result.dives = diveCount();
    result.unchanged = m_unchanged;
    result.stopped = m_stop;
    // The list stops at ten entries while result.failed goes on counting: 25 failed pages give a
    // count of 25 and 10 texts.
    const auto note = [&result](const QString& error) {
        if (result.errors.size() < MostErrorsListed)
            result.errors.append(error);
    };

    // The manifest lists a page only once it is on the disk: a power cut
    // before then leaves it to be written again.
    QString unflushed;
    if (m_done > 0) {
        try {
            WebFiles::flushFolder(m_site.outputFolder);
        } catch (const RuntimeError& error) {
            unflushed = error.text();
        }
    }
    for (int i = 0; i < m_jobs.size(); ++i) {
        PageOutcome outcome = m_outcomes[size_t(i)];
        // With the flush failed, pages reported as written count as failed and their new hashes
        // are not recorded.
        if (outcome.state == PageOutcome::State::Written && !unflushed.isEmpty()) {
            outcome.state = PageOutcome::State::Failed;
            outcome.errorText = unflushed;
        }
        const PageJob& job = m_jobs[i];
        switch (outcome.state) {
        case PageOutcome::State::Written:
            ++result.written;
            m_manifest.setPage(job.names.page, {job.names.image, m_jobHashes[i]});
            break;
        case PageOutcome::State::Failed:
            ++result.failed;
            note(QStringLiteral("%1: %2").arg(job.names.page, outcome.errorText));
            break;
        case PageOutcome::State::Skipped:
            break;
        }
    }

    // A stopped publish removes nothing; the manifest keeps the old pages so
    // the next one does.
    if (!result.stopped) {
        for (const QString& page : std::as_const(m_removals)) {
            const QString image = m_manifest.pages().value(page).image;
            // A file already missing counts as gone. If one cannot be removed, the manifest keeps
            // the page so that the next publish can try again.
            bool gone = true;
            // The site's map goes with its page; it bears the picture's number.
            const QString map = image.isEmpty() ? QString() : SiteMaps::pictureFor(image);
            for (const QString& name : {page, image, map}) {
                QFile file(m_site.outputFolder + name);
                if (!name.isEmpty() && file.exists() && !file.remove()) {
                    gone = false;
                    note(QStringLiteral("%1 cannot be removed: %2").arg(name, file.errorString()));
                }
            }
            if (gone) {
                m_manifest.removePage(page);
                ++result.removed;
            }
        }
    }

    try {
        WebFiles::copySharedImages(WebFileNames::templateFolder(m_request.programFolder),
                                   m_site.outputFolder);
    } catch (const RuntimeError& error) {
        note(error.text());
    }

    QList<IndexEntry> entries;
    entries.reserve(m_chronological.size());
    for (const int index : std::as_const(m_chronological)) {
        const DiveSnapshot::Dive& dive = m_snapshot.dives()[index];
        const auto field
            = [&](const char* name) { return m_snapshot.value(dive, QString::fromLatin1(name)); };
        const QString page = m_names[index].page;
        // Looked up on the disk after writing and removing, so a page that failed now but has an
        // older copy keeps its link.
        entries.append({field("Dive Number"), field("Date"), field("Site Name").toString(),
                        field("Location").toString(), field("Depth"), field("Time (TBT)"),
                        QFileInfo::exists(m_site.outputFolder + page) ? page : QString()});
    }
    try {
        const QString indexFile = m_site.outputFolder + SiteFileNames::indexName();
        const QString text = SiteMaps::indexWithMap(
            IndexPage::html(entries, m_site.pageTemplate.text, m_request.metricUnits), mapPins(),
            m_site.outputFolder);
        QFile existing(indexFile);
        // An index equal to the new text plus its final line break is left untouched.
        const bool same = existing.open(QIODevice::ReadOnly)
            && existing.readAll() == text.toUtf8() + QByteArrayLiteral("\r\n");
        existing.close();
        // Claimed before it is written, so that a later publish may replace it.
        m_manifest.setOwnsIndex(true);
        // A failed save throws past the write below, so the index then stays as it was.
        m_manifest.save(m_site.outputFolder + SiteFileNames::manifestName());
        if (!same)
            WebFiles::writePage(indexFile, text);
    } catch (const RuntimeError& error) {
        note(error.text());
    }
    return result;
}

} // namespace orvane
