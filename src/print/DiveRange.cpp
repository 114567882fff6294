/*
 * Turns a typed list of dive numbers and dates into inclusive spans and tests dives against them.
 * parse() cuts the text into parts, ends() splits a part in two and readValue() reads both halves;
 * a half that cannot be read, or a number paired with a date, ends in refuse(). contains() can
 * then do plain comparisons, because parse() has already put the two ends of a span in ascending
 * order.
 */
#include "DiveRange.h"

#include "FieldKinds.h"
#include "RuntimeError.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvane {

namespace {

constexpr int InvalidArgument = 5;

struct Value
{
    bool isDate = false;
    double number = 0.0;
    QDate date;
};

[[noreturn]] void refuse(const QString& part)
{
    throw RuntimeError(InvalidArgument,
                       QStringLiteral("\"%1\" is neither a dive number nor a date. Give dive "
                                      "numbers such as 85-90, 102 or dates such as %2 to %3.")
                           .arg(part.trimmed(),
                                QDate(2005, 2, 7).toString(FieldKinds::shortDateFormat()),
                                QDate(2005, 11, 30).toString(FieldKinds::shortDateFormat())));
}

// The number is tried first, so text that both readers accept counts as a dive number. *value is
// written only when the result is true.
bool readValue(const QString& text, Value* value)
{
    try {
        const QVariant number
            = FieldKinds::fromDisplayText(QStringLiteral("Dive Number"), text.trimmed());
        if (number.isValid()) {
            *value = {false, number.toDouble(), QDate()};
            return true;
        }
    } catch (const RuntimeError&) {
        // Not a number: perhaps a date.
    }
    try {
        const QVariant date = FieldKinds::fromDisplayText(QStringLiteral("Date"), text.trimmed());
        if (date.toDate().isValid()) {
            *value = {true, 0.0, date.toDate()};
            return true;
        }
    } catch (const RuntimeError&) {
    }
    return false;
}

// The two ends of a part; one value gives the same value twice.
QStringList ends(const QString& part)
{
    // Spelled-out joins first, since dates may hold "-" themselves.
    static const QRegularExpression joined(
        QStringLiteral("^(.+?)\\s*(?:\\.\\.|\\bto\\b|\u2013|\u2014|\\s-\\s)\\s*(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A tight hyphen joins plain numbers only: "85-90" gives 85 and 90, while "2005-02-07" has a
    // second hyphen, matches neither pattern and stays one date.
    static const QRegularExpression numbers(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*-\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    for (const QRegularExpression* form : {&joined, &numbers}) {
        const QRegularExpressionMatch match = form->match(part);
        if (match.hasMatch())
            return {match.captured(1), match.captured(2)};
    }
    return {part, part};
}

} // namespace

DiveRange DiveRange::parse(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    DiveRange range;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const QStringList twoEnds = ends(part);
        Value from;
        Value to;
        if (!readValue(twoEnds[0], &from) || !readValue(twoEnds[1], &to)
            || from.isDate != to.isDate)
            refuse(part);
        // Typing the ends backwards is allowed: "90-85" becomes 85 to 90. The members for the
        // other kind keep zeros or null dates, and contains() skips them by testing byDate first.
        Span span;
        span.byDate = from.isDate;
        span.lowest = std::min(from.number, to.number);
        span.highest = std::max(from.number, to.number);
        span.first = std::min(from.date, to.date);
        span.last = std::max(from.date, to.date);
        range.m_spans.append(span);
    }
    // Text made of separators and blanks, such as ", ;", gets here without a span.
    if (range.m_spans.isEmpty())
        refuse(text);
    return range;
}

bool DiveRange::contains(const QVariant& diveNumber, const QVariant& date) const
{
    bool isNumber = false;
    const double number
        = diveNumber.typeId() == QMetaType::Double ? diveNumber.toDouble(&isNumber) : 0.0;
    const QDate day = date.typeId() == QMetaType::QDate ? date.toDate() : QDate();
    for (const Span& span : m_spans) {
        if (span.byDate ? day.isValid() && day >= span.first && day <= span.last
                        : isNumber && number >= span.lowest && number <= span.highest)
            return true;
    }
    return false;
}

} // namespace orvane
