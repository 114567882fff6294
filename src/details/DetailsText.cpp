/*
 * Turns stored values into text for the diver and typed text back into values to store. show()
 * converts from SI with fromSi(), rounds and trims; take() goes the other way through number(), a
 * range check and toSi(), but first compares with show() to spot untouched text. Durations, times
 * of day, tags and ratings have functions of their own. Blank text means no value, or an empty
 * list for tags, while a number, duration, time or rating that cannot be read throws with the
 * value's name. exactText() serves output that must convert back without loss.
 */
#include "DetailsText.h"

#include "LogbookUnits.h"
#include "RecordErrors.h"

#include <QLocale>
#include <QTime>
#include <cmath>

namespace orvane::DetailsText {

namespace {

int decimalsOf(Quantity quantity, const LogbookUnits& units)
{
    // The decimals follow the size of the unit: a psi is much smaller than a bar and gets none, a
    // cubic foot is much larger than a litre and gets two.
    switch (quantity) {
    case Quantity::Pressure:
        return units.isMetric() ? 1 : 0;
    case Quantity::Volume:
        return units.isMetric() ? 1 : 2;
    case Quantity::Degrees:
        // The sixth decimal of a degree of latitude is about 0.1 m on the ground.
        return 6;
    case Quantity::Depth:
    case Quantity::Mass:
    case Quantity::Fraction:
        break;
    }
    return 1;
}

std::optional<double> number(const QString& text)
{
    QString plain = text.trimmed();
    // A decimal comma is accepted: "2,5" becomes 2.5. Mixed separators are not, as "1,234.5" turns
    // into "1.234.5" and fails.
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double fromSi(double si, Quantity quantity, const LogbookUnits& units)
{
    switch (quantity) {
    case Quantity::Depth:
        return units.depthFromMetres(si);
    case Quantity::Pressure:
        return units.pressureFromPascals(si);
    case Quantity::Volume:
        return units.volumeFromCubicMetres(si);
    case Quantity::Mass:
        return units.massFromKilograms(si);
    case Quantity::Fraction:
        return si * 100.0;
    case Quantity::Degrees:
        break;
    }
    return si;
}

double toSi(double shown, Quantity quantity, const LogbookUnits& units)
{
    switch (quantity) {
    case Quantity::Depth:
        return units.depthToMetres(shown);
    case Quantity::Pressure:
        return units.pressureToPascals(shown);
    case Quantity::Volume:
        return units.volumeToCubicMetres(shown);
    case Quantity::Mass:
        return units.massToKilograms(shown);
    case Quantity::Fraction:
        return shown / 100.0;
    case Quantity::Degrees:
        break;
    }
    return shown;
}

std::optional<QString> exactText(double si, Quantity quantity, const LogbookUnits& units)
{
    const double shown = fromSi(si, quantity, units);
    const auto readsBack = [&](double candidate) { return toSi(candidate, quantity, units) == si; };
    // The shown value rounded to ever more digits; then, where the two
    // conversions do not meet, the doubles next to it.
    for (int digits = 1; digits <= 17; ++digits) {
        // The fewest significant digits come first. A fraction of 0.32 is shown as 32: one digit
        // gives 30, which converts back to 0.3 and fails, two digits give 32, which matches. The
        // match is written with 'f' so that no exponent appears.
        const double candidate = QString::number(shown, 'g', digits).toDouble();
        if (readsBack(candidate))
            return QString::number(candidate, 'f', QLocale::FloatingPointShortest);
    }
    // Seventeen digits identify any double, so the last pass above has already tried shown itself;
    // the search goes outwards from there.
    double below = shown;
    double above = shown;
    // Each step goes one representable double further on both sides, at most 64 each way, with the
    // lower one tried first.
    for (int step = 0; step < 64; ++step) {
        below = std::nextafter(below, -HUGE_VAL);
        above = std::nextafter(above, HUGE_VAL);
        for (const double candidate : {below, above})
            if (readsBack(candidate))
                return QString::number(candidate, 'f', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

QString siUnit(Quantity quantity)
{
    switch (quantity) {
    case Quantity::Depth:
        return QStringLiteral("m");
    case Quantity::Pressure:
        return QStringLiteral("Pa");
    case Quantity::Volume:
        return QStringLiteral("m3");
    case Quantity::Mass:
        return QStringLiteral("kg");
    case Quantity::Fraction:
    case Quantity::Degrees:
        break;
    }
    return QString();
}

QString plainNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Only zeros after a point may go: 200 with no decimals would otherwise become "2". "12.0" is
    // cut to "12." and then to "12".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A small negative value can round to minus zero: -0.04 with one decimal gives "-0.0", trimmed
    // to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString show(std::optional<double> si, Quantity quantity, const LogbookUnits& units)
{
    if (!si)
        return QString();
    return plainNumber(fromSi(*si, quantity, units), decimalsOf(quantity, units));
}

QString unit(Quantity quantity, const LogbookUnits& units)
{
    switch (quantity) {
    case Quantity::Depth:
        return units.depthUnit();
    case Quantity::Pressure:
        return units.pressureUnit();
    case Quantity::Volume:
        return units.volumeUnit();
    case Quantity::Mass:
        return units.massUnit();
    case Quantity::Fraction:
        return QStringLiteral("%");
    case Quantity::Degrees:
        break;
    }
    return QStringLiteral("\u00b0");
}

std::optional<double> take(const QString& text, std::optional<double> stored, Quantity quantity,
                           const LogbookUnits& units, const QString& name)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // A stored 18.27 m is shown as "18.3", and converting that text would store 18.3. The
    // comparison comes before the parsing and the range check, so an untouched value is not
    // refused either.
    if (stored && text.trimmed() == show(stored, quantity, units))
        return stored;
    const std::optional<double> typed = number(text);
    if (!typed)
        throw RecordErrors::notANumber(name, text);
    // The limits apply to the number as typed, before conversion: a fraction is held to 0 to 100,
    // and 32 then becomes 0.32. Only degrees may be negative.
    const bool outOfRange = (quantity == Quantity::Fraction && (*typed < 0 || *typed > 100))
        || (quantity == Quantity::Degrees && std::abs(*typed) > 180)
        || (quantity != Quantity::Degrees && *typed < 0);
    if (outOfRange)
        throw RuntimeError(RecordErrors::ConversionRefused,
                           QStringLiteral("\"%1\" cannot be %2.").arg(name, text.trimmed()));
    return toSi(*typed, quantity, units);
}

QString showDuration(std::optional<qint64> seconds)
{
    if (!seconds)
        return QString();
    // Minutes are not split into hours, and seconds are padded to two digits: 2707 gives "45:07"
    // and 6000 gives "100:00".
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> takeDuration(const QString& text, const QString& name)
{
    const QString plain = text.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    const QStringList parts = plain.split(u':');
    bool minutesOk = false;
    // Starts as true because a plain "45" has no seconds to parse; it gives 2700. In "45:" the
    // empty second part fails to parse and the text is refused.
    bool secondsOk = true;
    const qint64 minutes = parts.first().toLongLong(&minutesOk);
    const qint64 seconds = parts.size() == 2 ? parts.last().toLongLong(&secondsOk) : 0;
    if (parts.size() > 2 || !minutesOk || !secondsOk || minutes < 0 || seconds < 0 || seconds > 59
        || minutes > 100000)
        throw RuntimeError(RecordErrors::ConversionRefused,
                           QStringLiteral("\"%1\" takes minutes and seconds, as in 45:30; "
                                          "\"%2\" is not one.")
                               .arg(name, plain));
    return minutes * 60 + seconds;
}

QString takeTimeOfDay(const QString& text, const QString& name)
{
    const QString plain = text.trimmed();
    if (plain.isEmpty())
        return QString();
    // The format with seconds is tried first; "9:30" fits only the second one and comes out as
    // "09:30:00".
    for (const QString& format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(plain, format);
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm:ss"));
    }
    throw RuntimeError(RecordErrors::ConversionRefused,
                       QStringLiteral("\"%1\" takes a time of day, as in 09:30; \"%2\" is not one.")
                           .arg(name, plain));
}

QString showTags(const QStringList& tags)
{
    return tags.join(QStringLiteral(", "));
}

QStringList takeTags(const QString& text)
{
    QStringList tags;
    // Blank parts are skipped, so "wreck, , night," gives two tags. As the comma separates, no tag
    // taken here contains one; duplicates are kept.
    for (const QString& part : text.split(u',')) {
        if (!part.trimmed().isEmpty())
            tags << part.trimmed();
    }
    return tags;
}

std::optional<int> takeRating(const QString& text, const QString& name)
{
    const QString plain = text.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int rating = plain.toInt(&ok);
    // toInt() takes whole numbers only, so "4.5" is refused. A 0 is a rating, unlike blank text,
    // which means none.
    if (!ok || rating < 0 || rating > 5)
        throw RuntimeError(RecordErrors::ConversionRefused,
                           QStringLiteral("\"%1\" takes a number from 0 to 5; \"%2\" is not one.")
                               .arg(name, plain));
    return rating;
}

} // namespace orvane::DetailsText
