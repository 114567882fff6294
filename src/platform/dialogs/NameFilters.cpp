#include "NameFilters.h"

#include <QRegularExpression>

namespace orvane::NameFilters {

namespace {

// "*.*" means every file where the filter text comes from; here it would only
// match names with a dot, so it becomes "*".
QString patternList(const QString& patterns)
{
    QStringList result;
    const auto parts = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        result << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return result.join(QLatin1Char(' '));
}

// Descriptions usually repeat their patterns in parentheses; the file dialog
// reads the patterns from there, so the repeated part is replaced.
QString withoutTrailingPatterns(const QString& description)
{
    static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString text = description;
    text.remove(trailing);
    return text.trimmed();
}

} // namespace

QStringList fromFilterText(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = patternList(parts.at(i + 1));
        if (patterns.isEmpty())
            continue;
        QString description = withoutTrailingPatterns(parts.at(i));
        if (description.isEmpty())
            description = patterns;
        result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

} // namespace orvane::NameFilters
