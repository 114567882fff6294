#include "SearchAndReplace.h"

namespace orvane {

qsizetype findPlaceholder(const QString& text, const QString& placeholder)
{
    if (placeholder.isEmpty())
        return -1;
    return text.indexOf(placeholder, 0, Qt::CaseInsensitive);
}

QString replaceAt(const QString& text, qsizetype position, qsizetype length, const QVariant& value)
{
    // An empty database field arrives as Null and shows as one blank.
    const bool isNull = !value.isValid() || value.isNull();
    const QString replacement = isNull ? QStringLiteral(" ") : value.toString();

    QString result;
    result.reserve(text.size() - length + replacement.size());
    result.append(QStringView(text).left(position));
    result.append(replacement);
    result.append(QStringView(text).mid(position + length));
    return result;
}

QString SearchAndReplace(const QString& WhereToReplace, const QString& WhatToReplace,
                         const QVariant& WithWhatToReplace)
{
    const qsizetype position = findPlaceholder(WhereToReplace, WhatToReplace);
    if (position < 0)
        return WhereToReplace;
    return replaceAt(WhereToReplace, position, WhatToReplace.size(), WithWhatToReplace);
}

} // namespace orvane
