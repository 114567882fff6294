#include "SearchAndReplace.h"

namespace orvane {

qsizetype findPlaceholder(const QString& text, const QString& placeholder)
{
    if (placeholder.isEmpty())
        return -1;
    // Placeholders begin with "<!--", which has no letter case: that part is
    // found with a plain search, many times faster through a large template
    // than comparing every character without regard to case; the rest is then
    // compared without regard to case where it is found.
    qsizetype caseless = 0;
    while (caseless < placeholder.size() && placeholder[caseless].unicode() < 0x80
           && !placeholder[caseless].isLetter())
        ++caseless;
    if (caseless == 0)
        return text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    const QStringView head = QStringView(placeholder).left(caseless);
    const QStringView rest = QStringView(placeholder).mid(caseless);
    for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
        if (QStringView(text).mid(at + caseless, rest.size()).compare(rest, Qt::CaseInsensitive)
            == 0)
            return at;
    }
    return -1;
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
