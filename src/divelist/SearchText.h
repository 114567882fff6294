#pragma once

#include <QString>
#include <QStringList>

namespace orvane::SearchText {

// Text as the search compares it: compatibility-decomposed, without accents,
// letters such as "ß", "æ" and "ø" spelled out and case-folded, so that
// "cafe" finds "Café", "strasse" finds "Straße" and "aero" finds "Ærø".
QString fold(const QString& text);

// The words of a folded text: runs of letters and digits.
QStringList words(const QString& folded);

// How the index keeps a dive number: one word that only that number makes
// ("12", "12d5", "m3").
QString numberToken(double number);

// The index query for what the diver typed: every word must begin a word of
// the dive's texts, or a number equal the dive number. Empty when nothing was
// typed that could be searched for.
QString matchExpression(const QString& typed);

} // namespace orvane::SearchText
