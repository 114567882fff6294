/*
 * Turns a web page template into a dive's page by replacing comment placeholders with values. One
 * table pairs the field placeholders with field names and conversions, and drives both the check
 * of the template and the filling. Each filling step takes the page so far and returns a new one,
 * and a placeholder it cannot find throws. The profile picture and today's date are filled by a
 * separate call, outside the table.
 */
#include "PagePlaceholders.h"

#include "NumberText.h"
#include "SearchAndReplace.h"
#include "WebExportErrors.h"
#include "WebFileNames.h"

#include <QDate>
#include <QDir>
#include <QStringList>

namespace orvane::PagePlaceholders {

namespace {

// AsStored passes the value through unchanged, Number sends it through NumberText, and Link builds
// an anchor element from it.
enum class Conversion { AsStored, Number, Link };

struct FieldPlaceholder
{
    const char* placeholder;
    // The name asked of the FieldValueSource, which can differ from the placeholder: "<!--Time-->"
    // takes "Time (TBT)".
    const char* fieldName;
    Conversion conversion;
};

// Filled in this order; every search starts at the top of the page so far.
constexpr FieldPlaceholder fieldPlaceholders[] = {
    {"<!--DiveNumber-->", "Dive Number", Conversion::Number},
    {"<!--Date-->", "Date", Conversion::Number},
    {"<!--DiveBuddy-->", "Dive Buddy", Conversion::AsStored},
    {"<!--SiteName-->", "Site Name", Conversion::AsStored},
    {"<!--Location-->", "Location", Conversion::AsStored},
    {"<!--Weather-->", "Weather", Conversion::AsStored},
    {"<!--OutsideTemperature-->", "Outside Temperature", Conversion::Number},
    {"<!--Water-->", "Water", Conversion::AsStored},
    {"<!--WaterTemperature-->", "Water Temperature", Conversion::Number},
    {"<!--Surface-->", "Surface", Conversion::AsStored},
    {"<!--Surf-->", "Surf", Conversion::AsStored},
    {"<!--Current-->", "Current", Conversion::AsStored},
    {"<!--Depth-->", "Depth", Conversion::Number},
    {"<!--Time-->", "Time (TBT)", Conversion::Number},
    {"<!--SurfaceInterval-->", "Surface Interval", Conversion::Number},
    {"<!--LinkToPictures-->", "Link To Pictures", Conversion::Link},
    {"<!--Memo-->", "Memo", Conversion::AsStored},
};

// NumberText does not know which field it formats, so its error is thrown again with the same
// number and the field name added. With AsWritten the text comes back without the leading sign
// position: "deep" stays "deep".
QVariant numberField(const QString& fieldName, const QVariant& value,
                     TextInNumberFields textInNumbers)
{
    try {
        return NumberText(value);
    } catch (const RuntimeError& error) {
        if (textInNumbers == TextInNumberFields::AsWritten)
            return value.toString();
        throw RuntimeError(error.number(),
                           QStringLiteral("%1 (field \"%2\")").arg(error.text(), fieldName));
    }
}

// The field name serves only the error text of number fields.
QVariant converted(const FieldPlaceholder& row, const QString& fieldName, const QVariant& value,
                   TextInNumberFields textInNumbers)
{
    switch (row.conversion) {
    case Conversion::Number:
        return numberField(fieldName, value, textInNumbers);
    case Conversion::Link:
        return linkMarkup(value);
    case Conversion::AsStored:
        break;
    }
    // A Null stays Null here, and replaceAt() later writes it as one blank.
    return value;
}

} // namespace

QString fill(const QString& page, const QString& placeholder, const QVariant& value,
             const QString& templateFile)
{
    // The position found for the check is also used for the replacement, so the page is searched
    // once per placeholder.
    const qsizetype position = findPlaceholder(page, placeholder);
    if (position < 0)
        throw RuntimeError(WebErr::InvalidArgument,
                           QStringLiteral("The web page template \"%1\" lacks the placeholder "
                                          "\"%2\".")
                               .arg(QDir::toNativeSeparators(templateFile), placeholder));
    return replaceAt(page, position, placeholder.size(), value);
}

void requireAll(const QString& templateText, const QString& templateFile)
{
    QStringList missing;
    for (const FieldPlaceholder& row : fieldPlaceholders)
        missing.append(QString::fromLatin1(row.placeholder));
    // These two are not in the table because fillProfileAndDate() fills them. They are listed
    // last, in filling order, so that the first one missing is the one filling would stop at.
    missing << QStringLiteral("<!--DiveProfile-->") << QStringLiteral("<!--TodayDate-->");
    // One pass over the comments of the template, however large it is. No
    // placeholder is part of another, and a blank never joins two pieces
    // into one, so a placeholder present in the template is still there when
    // its turn comes.
    const QStringView text(templateText);
    const QStringView opening(u"<!--");
    for (qsizetype at = text.indexOf(opening); at >= 0 && !missing.isEmpty();
         at = text.indexOf(opening, at + 1)) {
        // Near the end of the template mid() gives a shorter piece, which simply does not match.
        // Removal keeps the order of the rest, so first() below is still the earliest missing
        // placeholder.
        missing.removeIf([&](const QString& placeholder) {
            return text.mid(at, placeholder.size()).compare(placeholder, Qt::CaseInsensitive) == 0;
        });
    }
    // An empty page holds no placeholder, so this call is certain to throw, with the same error
    // and wording as a real filling.
    if (!missing.isEmpty())
        fill(QString(), missing.first(), QVariant(), templateFile);
}

QString fillFieldValues(QString page, const FieldValueSource& fieldValue,
                        const QString& templateFile, TextInNumberFields textInNumbers)
{
    // A throw part way loses only the local page; the caller's template text is untouched.
    for (const FieldPlaceholder& row : fieldPlaceholders) {
        const QString fieldName = QString::fromLatin1(row.fieldName);
        const QVariant value = converted(row, fieldName, fieldValue(fieldName), textInNumbers);
        page = fill(page, QString::fromLatin1(row.placeholder), value, templateFile);
    }
    return page;
}

QString fillProfileAndDate(QString page, const QVariant& diveNumber, const QDate& today,
                           const QString& templateFile)
{
    page = fill(page, QStringLiteral("<!--DiveProfile-->"), imageTag(diveNumber), templateFile);
    // A date always formats, so NumberText cannot refuse this value and no field name is needed.
    return fill(page, QStringLiteral("<!--TodayDate-->"), NumberText(today), templateFile);
}

QVariant linkMarkup(const QVariant& link)
{
    // Null is passed on so that the page shows a blank instead of a link without an address.
    if (!link.isValid() || link.isNull())
        return {};
    const QString address = link.toString();
    // The field holds the address without its scheme. Inside the attribute the
    // address is written as character references where it would otherwise end
    // the attribute or the tag; the browser reads back exactly the address.
    return QStringLiteral("<a HREF=\"http://%1\">%2</a>").arg(attributeText(address), address);
}

// Reads each source character once and never looks at its own output, so the "&" of an added
// reference is not escaped again: a&b gives a&amp;b. Text that already holds &amp; becomes
// &amp;amp;, which a browser reads back as the stored text.
QString attributeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The name comes from WebFileNames alone, so the picture must be saved under the name that
// function gives for the same dive number.
QString imageTag(const QVariant& diveNumber)
{
    return QStringLiteral("<img src=\"%1\">").arg(WebFileNames::profileImageName(diveNumber));
}

} // namespace orvane::PagePlaceholders
