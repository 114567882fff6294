#include "DetailsPlaceholders.h"

#include "DetailsReport.h"

namespace orvane::DetailsPlaceholders {

namespace {

// Values typed by the diver or read from another program's file are text,
// never markup.
QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

QString htmlLines(const QStringList& lines)
{
    QStringList escaped;
    for (const QString& line : lines)
        escaped << html(line);
    return escaped.join(QStringLiteral("<br>"));
}

QString table(const DetailsReport& report)
{
    if (report.isEmpty())
        return QString();
    QString rows;
    for (const DetailsReport::Line& line : report.lines())
        rows += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                    .arg(html(line.caption), html(line.text));
    // The heading comes with the table, so that a dive without details leaves
    // no trace; "values" gives it the look of the fields' table.
    return QStringLiteral("\n<h2>Details</h2>\n<table class=\"values dive-details\">\n%1</table>")
        .arg(rows);
}

// Every occurrence. The values are escaped text and never hold a placeholder.
QString fillEvery(QString page, const QString& placeholder, const QString& value)
{
    for (qsizetype at = page.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(placeholder, at + value.size(), Qt::CaseInsensitive))
        page.replace(at, placeholder.size(), value);
    return page;
}

} // namespace

QStringList all()
{
    return {QStringLiteral("<!--Cylinders-->"), QStringLiteral("<!--Gases-->"),
            QStringLiteral("<!--SAC-->"),       QStringLiteral("<!--Position-->"),
            QStringLiteral("<!--Computer-->"),  QStringLiteral("<!--DiveDetails-->")};
}

QString fill(QString page, const DetailsReport& report)
{
    const QString values[]
        = {htmlLines(report.cylinders()), html(report.gases()),    html(report.sac()),
           html(report.position()),       html(report.computer()), table(report)};
    const QStringList placeholders = all();
    for (int i = 0; i < placeholders.size(); ++i)
        page = fillEvery(page, placeholders.at(i), values[i]);
    return page;
}

} // namespace orvane::DetailsPlaceholders
