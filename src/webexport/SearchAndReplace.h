#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

// Fills one placeholder of a page: the first occurrence of WhatToReplace,
// found without regard to letter case, gives way to WithWhatToReplace.
// A Null value puts one blank in its place, the empty text removes it.
// The value goes in as it is, unescaped. Later occurrences stay untouched.
// A text without the placeholder comes back unchanged; use
// findPlaceholder() first when a missing placeholder is an error.
QString SearchAndReplace(const QString& WhereToReplace, const QString& WhatToReplace,
                         const QVariant& WithWhatToReplace);

// Where the first occurrence of placeholder begins in text (0-based),
// without regard to letter case; -1 when there is none.
qsizetype findPlaceholder(const QString& text, const QString& placeholder);

// The same replacement at a position findPlaceholder() gave.
QString replaceAt(const QString& text, qsizetype position, qsizetype length, const QVariant& value);

} // namespace orvane
