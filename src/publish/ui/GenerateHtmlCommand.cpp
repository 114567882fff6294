/*
 * Publishes the current dive as one web page: it checks that there is a row, fills a request and
 * passes it to generateWebPage(), which gets field values and the picture through callbacks.
 */
#include "GenerateHtmlCommand.h"

#include "DataControl.h"
#include "ProgramFolder.h"
#include "RuntimeError.h"
#include "WebPageGenerator.h"

#include <QDate>

namespace orvane::GenerateHtmlCommand {

void run(Recordset& dive, const QString& htmlPath, const std::function<void()>& exportProfileImage)
{
    if (dive.BOF() || dive.Eof())
        throw RuntimeError(Err::NoCurrentRecord,
                           QStringLiteral("There is no current dive to publish. Move to a dive "
                                          "first."));
    WebPageRequest request;
    request.programFolder = ProgramFolder::path();
    request.htmlPath = htmlPath;
    request.today = QDate::currentDate();
    // Captures the record set by reference, so the callback must not outlive it.
    request.fieldValue = [&dive](const QString& field) { return dive.Fields(field).Value(); };
    request.exportProfileImage = exportProfileImage;
    generateWebPage(request);
}

} // namespace orvane::GenerateHtmlCommand
