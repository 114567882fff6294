/*
 * Builds the paths and names the web export reads and writes by plain string joining. Both names
 * that depend on a dive go through numberPart, so a page and its picture carry the same number
 * text and are refused for the same reasons. No "/" is put between htmlPath and a name, so the
 * folder passed in must already end in one.
 */
#include "WebFileNames.h"

#include "DataFolder.h"
#include "NumberText.h"
#include "RuntimeError.h"

#include <QFileInfo>

namespace orvane::WebFileNames {

namespace {

// Returns the text untrimmed: the space NumberText puts before 12 stays in "orvane_web_page_
// 12.htm", and only the error message drops it. Trimming here would give other names than those of
// pages already written.
QString numberPart(const QVariant& diveNumber)
{
    const QVariant text = NumberText(diveNumber);
    if (text.isNull())
        throw RuntimeError(Err::InvalidUseOfNull,
                           QStringLiteral("This dive has no dive number, so its web page and "
                                          "profile picture cannot be named. Enter a dive number "
                                          "first."));
    const QString number = text.toString();
    // A date stored by another program may read as "5/4/2019": its files
    // would land in another folder, or nowhere.
    if (number.contains(QLatin1Char('/')) || number.contains(QLatin1Char('\\')))
        throw RuntimeError(Err::BadFileName,
                           QStringLiteral("The dive number \"%1\" holds a path separator (/ or "
                                          "\\), so its web page and profile picture cannot be "
                                          "named after it. Enter a plain dive number first.")
                               .arg(number.trimmed()));
    return number;
}

} // namespace

// A programFolder that is not an existing directory is used as it stands, without asking
// DataFolder; a missing template then comes to light when it is read.
QString templateFolder(const QString& programFolder)
{
    // An installed program (a folder the diver may not write) works from the
    // data folder's copy, the one the diver can change.
    const QString folder
        = QFileInfo(programFolder).isDir() ? DataFolder::forDefaults(programFolder) : programFolder;
    return folder + QStringLiteral("/Orvane Web/");
}

QString templateFile(const QString& programFolder)
{
    return templateFolder(programFolder) + QStringLiteral("orvane_web_page.htm");
}

QString backgroundImageName()
{
    return QStringLiteral("orvane_web_background.gif");
}

QString titleImageName()
{
    return QStringLiteral("orvane_web_title.gif");
}

QString pageFileName(const QString& htmlPath, const QVariant& diveNumber)
{
    return htmlPath + QStringLiteral("orvane_web_page_") + numberPart(diveNumber)
        + QStringLiteral(".htm");
}

QString profileImageName(const QVariant& diveNumber)
{
    return QStringLiteral("dive_profile_") + numberPart(diveNumber) + QStringLiteral(".gif");
}

// Built on profileImageName, so the file on disk and the name relative to the page cannot drift
// apart.
QString profileImageFileName(const QString& htmlPath, const QVariant& diveNumber)
{
    return htmlPath + profileImageName(diveNumber);
}

} // namespace orvane::WebFileNames
