#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

// Names of the web export's files. Output names are formed by appending a
// file name to the web output folder, which ends in "/"; the dive number is
// written with NumberText, so dive 12 gives "orvane_web_page_ 12.htm".
namespace WebFileNames {

// The folder of the page template and the shared images, ending in "/": the
// program folder's "Orvane Web/", or for a program installed where the diver
// may not write, the one in the diver's data folder (see DataFolder).
QString templateFolder(const QString& programFolder);
QString templateFile(const QString& programFolder);

QString backgroundImageName(); // "orvane_web_background.gif"
QString titleImageName(); // "orvane_web_title.gif"

// Throw RuntimeError 94 when the dive has no number, 52 when its number text
// holds a path separator (a date stored by another program).
QString pageFileName(const QString& htmlPath, const QVariant& diveNumber);
QString profileImageFileName(const QString& htmlPath, const QVariant& diveNumber);
// The picture's name relative to the page, as the page's image tag uses it.
QString profileImageName(const QVariant& diveNumber);

} // namespace WebFileNames

// Short forms for the main window's profile picture step.
inline QString pageFileName(const QString& htmlPath, const QVariant& diveNumber)
{
    return WebFileNames::pageFileName(htmlPath, diveNumber);
}
inline QString profileImageFileName(const QString& htmlPath, const QVariant& diveNumber)
{
    return WebFileNames::profileImageFileName(htmlPath, diveNumber);
}

} // namespace orvane
