/*
 * Turns one WebPageRequest into a page file. The text stays in memory through both filling passes,
 * so no page is written if either of them throws. The request's callbacks supply the field values
 * and the picture.
 */
#include "WebPageGenerator.h"

#include "WebExportErrors.h"
#include "WebFileNames.h"
#include "WebFiles.h"

#include <QFileInfo>

namespace orvane {

namespace {

void requireWebFolderChosen(const QString& htmlPath)
{
    if (htmlPath.isEmpty())
        throw RuntimeError(WebErr::NoWebFolder,
                           QStringLiteral("No web output folder is set. Choose one with "
                                          "Setup > HTML Path, then generate the page again."));
}

} // namespace

QString generateWebPage(const WebPageRequest& request)
{
    requireWebFolderChosen(request.htmlPath);
    const QVariant diveNumber = request.fieldValue(QStringLiteral("Dive Number"));
    // Formed before the template is read, so an unusable dive number ends the run before any file
    // is touched.
    const QString pageFile = WebFileNames::pageFileName(request.htmlPath, diveNumber);

    const QString templateFile = WebFileNames::templateFile(request.programFolder);
    const WebFiles::PageTemplate pageTemplate = WebFiles::readPageTemplate(templateFile);
    QString page = pageTemplate.text;

    page = PagePlaceholders::fillFieldValues(page, request.fieldValue, templateFile);

    // Has to come before exportProfileImage, which deletes the earlier picture: in a folder that
    // cannot take files the run stops first.
    WebFiles::requireWritableFolder(QFileInfo(pageFile).absolutePath());
    request.exportProfileImage();

    page = PagePlaceholders::fillProfileAndDate(page, diveNumber, request.today, templateFile);

    WebFiles::writePage(pageFile, page, pageTemplate.mark);

    WebFiles::copySharedImages(WebFileNames::templateFolder(request.programFolder),
                               request.htmlPath);
    return pageFile;
}

} // namespace orvane
