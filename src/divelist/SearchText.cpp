/*
 * Brings text and numbers into the form the search index stores, and turns what the diver typed
 * into an FTS5 query in that same form. The index and the query both go through fold and
 * numberToken, so a change to either leaves tokens already stored unmatched until they are made
 * anew. A query is built word by word: split at spaces, fold, split again at punctuation, then
 * join the prefix terms, with the dive number as an alternative where the word reads as one.
 */
#include "SearchText.h"

#include "SqlNumbers.h"

#include <QLocale>
#include <utility>

namespace orvane::SearchText {

namespace {

// Letters that no decomposition takes apart, as a diver without them on the
// keyboard writes them: "strasse" for "Straße", "aero" for "Ærø".
const char* spelledOut(char16_t c)
{
    // Both cases are listed because fold looks letters up before it folds case.
    static const std::pair<char16_t, const char*> letters[] = {
        {u'\u00df', "ss"}, {u'\u1e9e', "ss"}, // ß ẞ
        {u'\u00e6', "ae"}, {u'\u00c6', "ae"}, // æ Æ
        {u'\u0153', "oe"}, {u'\u0152', "oe"}, // œ Œ
        {u'\u00f8', "o"},  {u'\u00d8', "o"}, // ø Ø
        {u'\u00fe', "th"}, {u'\u00de', "th"}, // þ Þ
        {u'\u00f0', "d"},  {u'\u00d0', "d"}, // ð Ð
        {u'\u0111', "d"},  {u'\u0110', "d"}, // đ Đ
        {u'\u0142', "l"},  {u'\u0141', "l"}, // ł Ł
        {u'\u0127', "h"},  {u'\u0126', "h"}, // ħ Ħ
        {u'\u0131', "i"}, // dotless i
    };
    for (const auto& [letter, spelled] : letters) {
        if (letter == c)
            return spelled;
    }
    return nullptr;
}

} // namespace

QString fold(const QString& text)
{
    // Most of a logbook is plain ASCII, which needs no decomposition.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // For ASCII, lower case and case folding are the same, so both ways out of fold agree.
    if (ascii)
        return text.toLower();
    // Splits "é" into "e" and a combining accent, which the loop below drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            if (const char* letters = spelledOut(c.unicode()))
                plain += QLatin1String(letters);
            else
                plain += c;
        }
    }
    return plain.toCaseFolded();
}

QStringList words(const QString& folded)
{
    QStringList found;
    qsizetype start = -1;
    // Runs one step past the end, so that a word reaching the end of the text is closed as well.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            found << folded.mid(start, i - start);
            start = -1;
        }
    }
    return found;
}

QString numberToken(double number)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 12.0 gives "12".
    QString text = QString::number(number, 'g', 15);
    // The tokenizer would split at these signs; letters keep the number one word, so -12.5 becomes
    // "m12d5".
    text.replace(QLatin1Char('.'), QLatin1Char('d'));
    text.replace(QLatin1Char('-'), QLatin1Char('m'));
    text.replace(QLatin1Char('+'), QLatin1Char('p'));
    return text;
}

namespace {
QString quoted(const QString& word)
{
    QString text = word;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A typed word as a number, in the C notation or with the locale's decimal
// separator.
bool asNumber(const QString& typed, double* number)
{
    QString plain = typed;
    // Where the locale writes a decimal comma, "12,5" is read as 12.5; "12.5" still works there.
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    const QByteArray bytes = plain.toUtf8();
    const auto parsed
        = SqlNumbers::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (parsed)
        *number = *parsed;
    return parsed.has_value();
}
} // namespace

QString matchExpression(const QString& typed)
{
    QStringList terms;
    const QStringList typedWords = typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& typedWord : typedWords) {
        QStringList prefixes;
        // One typed word can hold several: "st-anna" asks for body:"st"* AND body:"anna"*, in
        // whatever order they stand.
        for (const QString& word : words(fold(typedWord)))
            prefixes << QStringLiteral("body:") + quoted(word) + QLatin1Char('*');
        double number = 0;
        QString term = prefixes.join(QStringLiteral(" AND "));
        // "12" ends up as ((body:"12"*) OR num:"12"). The outer brackets are needed because AND
        // binds tighter than OR in FTS5.
        if (asNumber(typedWord.trimmed(), &number)) {
            const QString exact = QStringLiteral("num:") + quoted(numberToken(number));
            term = term.isEmpty() ? exact : QStringLiteral("(%1) OR %2").arg(term, exact);
        }
        // A word of punctuation alone gives no term and does not narrow the search.
        if (!term.isEmpty())
            terms << QLatin1Char('(') + term + QLatin1Char(')');
    }
    return terms.join(QStringLiteral(" AND "));
}

} // namespace orvane::SearchText
