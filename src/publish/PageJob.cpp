/*
 * Turns one dive's job into files in the output folder: the page text is filled in memory, then
 * the profile picture, a site map where there is a position, and the page are written in that
 * order. The jobs share one SiteContext, which is only read here, so several threads can work from
 * it. A RuntimeError or other standard exception on the way ends up as a failed outcome with its
 * number and text.
 */
#include "PageJob.h"

#include "DetailsPlaceholders.h"
#include "GifWriter.h"
#include "NumberText.h"
#include "ProfileRenderer.h"
#include "RuntimeError.h"
#include "SearchAndReplace.h"
#include "SiteMaps.h"
#include "WebFiles.h"

namespace orvane::PageJobs {

namespace {

// The size Generate HTML gives the profile picture.
constexpr int PictureWidth = 500;
constexpr int PictureHeight = 400;

// The caption goes in as HTML, which is what lets "&larr;" show as an arrow, so a caller has to
// pass it already escaped.
QString link(const QString& fileName, const QString& caption)
{
    if (fileName.isEmpty())
        return QString(""); // the empty text: the placeholder leaves no trace
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(SiteFileNames::hrefOf(fileName), caption);
}

// Searching goes on behind the inserted value, so a value that itself held the placeholder could
// not make this loop forever. Example: a hit at 10 with a value of 40 characters resumes at 50,
// and a hit 5 characters into that remainder gives position 55.
QString fillEvery(QString page, const QString& placeholder, const QString& value)
{
    qsizetype position = findPlaceholder(page, placeholder);
    while (position >= 0) {
        page = replaceAt(page, position, placeholder.size(), value);
        const qsizetype next = findPlaceholder(page.mid(position + value.size()), placeholder);
        position = next < 0 ? -1 : position + value.size() + next;
    }
    return page;
}

} // namespace

QString indexPlaceholder()
{
    return QStringLiteral("<!--IndexPage-->");
}

QString previousPlaceholder()
{
    return QStringLiteral("<!--PreviousPage-->");
}

QString nextPlaceholder()
{
    return QStringLiteral("<!--NextPage-->");
}

QString pageText(const PageJob& job, const SiteContext& site)
{
    const WebFiles::PageTemplate& pageTemplate = site.pageTemplate;
    // The details first: their values are escaped text, so no field's value
    // can be taken for one of their placeholders.
    QString page = DetailsPlaceholders::fill(pageTemplate.text, job.details);
    page = PagePlaceholders::fillFieldValues(page, job.fieldValue, pageTemplate.fileName,
                                             PagePlaceholders::TextInNumberFields::AsWritten);
    page = PagePlaceholders::fill(page, QStringLiteral("<!--DiveProfile-->"),
                                  QStringLiteral("<img src=\"%1\">").arg(job.names.image),
                                  pageTemplate.fileName);
    page = PagePlaceholders::fill(page, QStringLiteral("<!--TodayDate-->"), NumberText(site.today),
                                  pageTemplate.fileName);
    page = fillEvery(page, indexPlaceholder(),
                     link(SiteFileNames::indexName(), QStringLiteral("All dives")));
    page = fillEvery(page, previousPlaceholder(),
                     link(job.previousPage, QStringLiteral("&larr; Previous dive")));
    page = fillEvery(page, nextPlaceholder(),
                     link(job.nextPage, QStringLiteral("Next dive &rarr;")));
    // The map's name is derived from the picture's name here and again in write(), so the two must
    // keep using the same derivation for the page to find its map.
    return job.position ? SiteMaps::pageWithMap(page, SiteMaps::pictureFor(job.names.image)) : page;
}

PageOutcome write(const PageJob& job, const SiteContext& site)
{
    PageOutcome outcome;
    // Asked once, before any work: a job past this point runs to its end, and one stopped here
    // keeps the default state Skipped.
    if (site.stop && site.stop->load())
        return outcome;
    try {
        // Made before the first file is written, so a template that cannot be filled leaves the
        // dive's existing files alone.
        const QString page = pageText(job, site);
        QImage picture
            = renderProfileImage(job.profile, QSize(PictureWidth, PictureHeight), site.depthUnit);
        // Each brought to the disk together with the others once every page
        // is written.
        const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
            const QString fileName = site.outputFolder + name;
            WebFiles::writeFile(fileName, bytes, WebFiles::Flush::Later);
            // Reached only when the write did not throw, so a failed outcome still lists the files
            // that were written before the failure.
            outcome.files.insert(name, WrittenFile::of(fileName, bytes));
        };
        writeFile(job.names.image,
                  GifWriter::gifBytes(picture, site.outputFolder + job.names.image));
        if (job.position)
            writeFile(SiteMaps::pictureFor(job.names.image), SiteMaps::siteMapBytes(*job.position));
        // The page comes last, when the picture and map it refers to are already written.
        writeFile(job.names.page, WebFiles::pageBytes(page, site.pageTemplate.mark));
        outcome.state = PageOutcome::State::Written;
    } catch (const RuntimeError& error) {
        outcome.state = PageOutcome::State::Failed;
        outcome.errorNumber = error.number();
        outcome.errorText = error.text();
    } catch (const std::exception& error) {
        outcome.state = PageOutcome::State::Failed;
        outcome.errorNumber = 75;
        outcome.errorText = QString::fromLocal8Bit(error.what());
    }
    return outcome;
}

} // namespace orvane::PageJobs
