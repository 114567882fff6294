/*
 * Builds the index page as one string, from the doctype to the closing tag. The style comes from
 * the template's own style element or a plain default, followed by the rules for the list; a
 * summary sentence and one table row a dive come next, and the sorting script last. Rows carry
 * data-key values beside the text they show, and the script prefers those when sorting, so what
 * row writes and what the script parses must stay in step. Nothing here touches the disk.
 */
#include "IndexPage.h"

#include "FieldKinds.h"
#include "LogbookTotals.h"
#include "SiteFileNames.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace orvane::IndexPage {

namespace {

// Used when the template has no style sheet of its own.
const char* const plainStyle = R"(body { font-family: sans-serif; margin: 24px; }
)";

// Kept beside the template's own style sheet, for the list itself.
const char* const listStyle = R"(  table.dives { border-collapse: collapse; width: 100%; }
  table.dives th, table.dives td { padding: 4px 8px; text-align: left; }
  table.dives th { cursor: pointer; }
  table.dives td.number, table.dives td.depth, table.dives td.time { text-align: right; }
  table.dives tbody tr:nth-child(odd) { background: rgba(156, 201, 220, 0.18); }
  p.summary { font-size: 1.05em; }
)";

// Sorting without the network: each row carries its raw values.
const char* const sortScript = R"(<script>
document.querySelectorAll('table.dives th').forEach(function (th, column) {
  th.addEventListener('click', function () {
    var body = th.closest('table').tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var up = th.getAttribute('data-order') !== 'up';
    th.setAttribute('data-order', up ? 'up' : 'down');
    var key = function (row) { return row.cells[column].getAttribute('data-key') || row.cells[column].textContent; };
    // Whole keys only: parseFloat would read the ISO date 2005-11-30 as 2005.
    var number = function (text) { return /^\s*-?\d+(\.\d+)?\s*$/.test(text) ? Number(text) : NaN; };
    rows.sort(function (a, b) {
      var x = key(a), y = key(b), nx = number(x), ny = number(y);
      var order = (!isNaN(nx) && !isNaN(ny)) ? nx - ny : x.localeCompare(y);
      return up ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
  });
});
</script>
)";

// Replaces the characters HTML treats as markup, double quotes among them, so the result also fits
// inside a quoted attribute.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Gives an empty string for no value, and text that is no number as it stands. Numbers are written
// without an exponent and with the fewest digits that keep them exact, so 18.50 becomes 18.5 and
// 18.0 becomes 18, a form the sorting script's pattern for numbers accepts.
QString numberText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'f', QLocale::FloatingPointShortest) : value.toString();
}

// Takes the content of the first style element. The lazy match stops at the first closing tag, and
// the dot has to match line breaks because a style sheet usually runs over many lines.
QString templateStyle(const QString& templateText)
{
    static const QRegularExpression style(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                          QRegularExpression::DotMatchesEverythingOption
                                              | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = style.match(templateText);
    return found.hasMatch() ? found.captured(1) : QString::fromLatin1(plainStyle);
}

bool templateHasTitlePicture(const QString& templateText)
{
    return templateText.contains(QStringLiteral("orvane_web_title.gif"), Qt::CaseInsensitive);
}

// The position i is stored with each dive so that deepestAt leads back to its entry for depth and
// site. A sum of 90 minutes reads as 1.5 hours; with no deepest dive the sentence ends after the
// hours.
QString summary(const QList<IndexEntry>& entries, const QString& depthUnit)
{
    LogbookTotals sum;
    for (qsizetype i = 0; i < entries.size(); ++i)
        sum.addStored(entries[i].depth, entries[i].bottomTime, i);
    QString text = QStringLiteral("%1 %2, %3 hours under water")
                       .arg(entries.size())
                       .arg(entries.size() == 1 ? QStringLiteral("dive") : QStringLiteral("dives"))
                       .arg(QString::number(sum.bottomMinutes() / 60.0, 'f', 1));
    if (sum.hasDeepest()) {
        const IndexEntry& deepest = entries[sum.deepestAt()];
        text += QStringLiteral(", deepest %1 %2").arg(numberText(deepest.depth), depthUnit);
        if (!deepest.site.isEmpty())
            text += QStringLiteral(" at ") + escaped(deepest.site);
    }
    return text + QLatin1Char('.');
}

QString row(const IndexEntry& entry, const QString& depthUnit)
{
    const QString number = numberText(entry.number);
    const QString shownNumber = number.isEmpty() ? QStringLiteral("&ndash;") : escaped(number);
    const QString numberCell = entry.page.isEmpty()
        ? shownNumber
        : QStringLiteral("<a href=\"%1\">%2</a>")
              .arg(SiteFileNames::hrefOf(entry.page), shownNumber);
    // Tested by type because QVariant would convert some texts to a date by itself.
    const QDate day = entry.date.typeId() == QMetaType::QDate ? entry.date.toDate() : QDate();
    // A date field holding text ("last summer") is shown as written.
    const QString date = day.isValid() ? QLocale().toString(day, FieldKinds::shortDateFormat())
                                       : entry.date.toString();
    const QString depth = numberText(entry.depth);
    const QString time = numberText(entry.bottomTime);
    // Missing numbers, depths and times get the key 0, so they sort as zero, while the cell shows
    // a dash for the number and nothing for the others. A valid date has an ISO key such as
    // 2005-11-30, which sorts by time when compared as text; other dates use their own text.
    return QStringLiteral("<tr><td class=\"number\" data-key=\"%1\">%2</td>"
                          "<td data-key=\"%3\">%4</td><td>%5</td><td>%6</td>"
                          "<td class=\"depth\" data-key=\"%7\">%8</td>"
                          "<td class=\"time\" data-key=\"%9\">%10</td></tr>\n")
        .arg(number.isEmpty() ? QStringLiteral("0") : number, numberCell,
             day.isValid() ? day.toString(Qt::ISODate) : escaped(date), escaped(date),
             escaped(entry.site), escaped(entry.location),
             depth.isEmpty() ? QStringLiteral("0") : depth,
             depth.isEmpty() ? QString() : escaped(depth) + QLatin1Char(' ') + depthUnit,
             time.isEmpty() ? QStringLiteral("0") : time)
        .arg(time.isEmpty() ? QString() : escaped(time) + QStringLiteral(" min"));
}

} // namespace

QString html(const QList<IndexEntry>& entries, const QString& templateText, bool metricUnits)
{
    const QString depthUnit = metricUnits ? QStringLiteral("m") : QStringLiteral("ft");
    QString page;
    page.reserve(512 + entries.size() * 320);
    page
        += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, "
                          "initial-scale=1\">\n<title>Orvane dive log: all dives</title>\n<style>");
    page += templateStyle(templateText);
    // Comes after the template's rules, so it wins over them where selectors weigh the same.
    page += QString::fromLatin1(listStyle);
    page += QStringLiteral("</style>\n</head>\n<body>\n<main>\n<header>\n");
    if (templateHasTitlePicture(templateText))
        page += QStringLiteral("  <img src=\"orvane_web_title.gif\" alt=\"Orvane dive log\">\n");
    page += QStringLiteral("  <h1>All dives</h1>\n</header>\n<p class=\"summary\" id=\"summary\">");
    page += summary(entries, depthUnit);
    page += QStringLiteral("</p>\n<table class=\"dives\" id=\"dives\">\n<thead><tr><th>No.</th>"
                           "<th>Date</th><th>Site</th><th>Location</th><th>Depth (%1)</th>"
                           "<th>Bottom time (min)</th></tr></thead>\n<tbody>\n")
                .arg(depthUnit);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        page += row(*it, depthUnit);
    page += QStringLiteral("</tbody>\n</table>\n</main>\n");
    // Runs as soon as the browser parses it, so it must stand after the table whose headings it
    // looks up. The first click on a heading sorts upwards, the next one downwards.
    page += QString::fromLatin1(sortScript);
    page += QStringLiteral("</body>\n</html>\n");
    return page;
}

} // namespace orvane::IndexPage
