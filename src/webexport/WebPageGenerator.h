#pragma once

#include "PagePlaceholders.h"

#include <QDate>
#include <QString>

#include <functional>

namespace orvane {

// What Tools > Generate HTML needs to write one dive's web page.
struct WebPageRequest
{
    // The folder holding the program file, without a trailing "/"; the
    // template and the shared images lie in its "Orvane Web/" folder.
    QString programFolder;
    // The web output folder, ending in "/": output names are appended to it.
    QString htmlPath;
    // The day of the export, filled into "<!--TodayDate-->".
    QDate today;
    // The current dive's field values by the table's field names.
    FieldValueSource fieldValue;
    // Writes the dive's profile picture as profileImageFileName(htmlPath,
    // dive number), deleting an earlier one first (see replaceWithGif).
    std::function<void()> exportProfileImage;
};

// Writes htmlPath + "orvane_web_page_" + NumberText(dive number) + ".htm"
// from the template, step by step:
//  1. reads the template (UTF-8, or Windows-1252 when it is not valid UTF-8:
//     the page is UTF-8 all the same, then with a byte order mark);
//  2. fills the dive's values, "<!--DiveNumber-->" to "<!--Memo-->";
//  3. calls exportProfileImage;
//  4. fills "<!--DiveProfile-->" and "<!--TodayDate-->";
//  5. writes the page and one CR LF, whole or not at all;
//  6. copies the background and title images into htmlPath when the
//     background image is not there yet.
// A failing step throws RuntimeError and ends the run; what earlier steps
// wrote stays (the picture may exist while the page does not). Before any
// step it refuses an empty htmlPath (76) and a dive without a number (94);
// before step 3 a missing (76) or read-only (75) output folder. Returns the
// page's file name.
QString generateWebPage(const WebPageRequest& request);

} // namespace orvane
