/*
 * Derives file names from dive numbers: assign() gives each dive a page and a picture that share
 * one number part, and hrefOf() turns such a name into link text. The names depend only on the
 * numbers and their order, so reordering the dives can move a "-2" to another dive.
 */
#include "SiteFileNames.h"

#include "NumberText.h"
#include "RuntimeError.h"

#include <QHash>
#include <QUrl>

namespace orvane::SiteFileNames {

namespace {

QString numberPart(const QVariant& diveNumber)
{
    try {
        const QVariant text = NumberText(diveNumber);
        if (!text.isNull())
            return text.toString();
    } catch (const RuntimeError&) {
        // A number field holding something else: named like a dive without one.
    }
    return QStringLiteral("unnumbered");
}

} // namespace

QString indexName()
{
    return QStringLiteral("index.html");
}

QString manifestName()
{
    return QStringLiteral("orvane-publish-manifest.json");
}

QList<DiveFileNames> assign(const QList<QVariant>& diveNumbers)
{
    QList<DiveFileNames> names;
    names.reserve(diveNumbers.size());
    QHash<QString, int> seen;
    for (const QVariant& number : diveNumbers) {
        QString part = numberPart(number);
        // Counted by text, not by value: " 12", " 12" and " 12" become " 12", " 12-2" and " 12-3".
        const int occurrence = ++seen[part];
        if (occurrence > 1)
            part += QLatin1Char('-') + QString::number(occurrence);
        names.append({QStringLiteral("orvane_web_page_") + part + QStringLiteral(".htm"),
                      QStringLiteral("dive_profile_") + part + QStringLiteral(".gif")});
    }
    return names;
}

QString hrefOf(const QString& fileName)
{
    // A space becomes %20.
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName, "-._~"));
}

} // namespace orvane::SiteFileNames
