#include "WebFileNames.h"

#include "NumberText.h"
#include "RuntimeError.h"

namespace orvane::WebFileNames {

namespace {

QString numberPart(const QVariant& diveNumber)
{
    const QVariant text = NumberText(diveNumber);
    if (text.isNull())
        throw RuntimeError(Err::InvalidUseOfNull,
                           QStringLiteral("This dive has no dive number, so its web page and "
                                          "profile picture cannot be named. Enter a dive number "
                                          "first."));
    return text.toString();
}

} // namespace

QString templateFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Orvane Web/");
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

QString profileImageFileName(const QString& htmlPath, const QVariant& diveNumber)
{
    return htmlPath + profileImageName(diveNumber);
}

} // namespace orvane::WebFileNames
