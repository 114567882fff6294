/*
 * Parses typed positions into signed decimal degrees and formats them back. takePair only decides
 * where the latitude ends and the longitude begins, then hands each half to takeCoordinate, which
 * takes off the hemisphere letter and the sign, adds up degrees, minutes and seconds and checks
 * the range. Whatever cannot be read leaves by an exception that quotes the text. An empty
 * optional means a blank text and nothing else.
 */
#include "PositionText.h"

#include "RecordErrors.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace orvane::PositionText {

namespace {

QString axisName(Axis axis)
{
    return axis == Axis::Latitude ? QStringLiteral("Latitude") : QStringLiteral("Longitude");
}

[[noreturn]] void refuse(Axis axis, const QString& text, const QString& why)
{
    // The three texts are filled in by one call, so a percent sign in what was typed is not taken
    // for a placeholder.
    throw RuntimeError(RecordErrors::ConversionRefused,
                       QStringLiteral("%1 \"%2\" %3").arg(axisName(axis), text.trimmed(), why));
}

// The hemisphere letter of a coordinate, taken out of the text; 0 when
// there is none.
QChar takeHemisphere(QString& text)
{
    // A letter of a word ("near") is no hemisphere.
    static const QRegularExpression letter(
        QStringLiteral("^\\s*([NSEWnsew])(?![A-Za-z])|(?<![A-Za-z])([NSEWnsew])\\s*$"));
    const QRegularExpressionMatch match = letter.match(text);
    if (!match.hasMatch())
        return QChar();
    // Only one of the two alternatives captures; the other's start is -1.
    const int group = match.capturedStart(1) >= 0 ? 1 : 2;
    const QChar found = match.captured(group).at(0).toUpper();
    // Only the letter goes, so blanks may remain and the caller trims again. With a letter at both
    // ends the first is taken, and the second then fails as a number.
    text.remove(match.capturedStart(group), 1);
    return found;
}

} // namespace

std::optional<double> takeCoordinate(const QString& text, Axis axis)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    const QChar hemisphere = takeHemisphere(rest);
    const bool latitude = axis == Axis::Latitude;
    if (!hemisphere.isNull()) {
        const bool northSouth = hemisphere == u'N' || hemisphere == u'S';
        if (northSouth != latitude)
            refuse(axis, text,
                   latitude ? QStringLiteral("needs N or S, not %1.").arg(hemisphere)
                            : QStringLiteral("needs E or W, not %1.").arg(hemisphere));
    }
    rest = rest.trimmed();
    // The sign is kept apart until the sum is complete, so that "-8 16.2" becomes -(8 + 0.27) and
    // not -8 + 0.27.
    bool negative = false;
    if (rest.startsWith(u'-') || rest.startsWith(u'\u2212')) {
        negative = true;
        rest = rest.mid(1);
    } else if (rest.startsWith(u'+')) {
        rest = rest.mid(1);
    }
    // Degrees, then minutes, then seconds, between any of the marks people
    // write: degree signs, primes, quotes, spaces.
    static const QRegularExpression marks(
        QStringLiteral("[\\s\u00b0\u00ba\u02da'\u2032\u2019\"\u2033\u201d]+"));
    const QStringList parts = rest.split(marks, Qt::SkipEmptyParts);
    // A lone letter such as "N" ends here, since nothing is left once it is taken out.
    if (parts.isEmpty() || parts.size() > 3)
        refuse(axis, text, QStringLiteral("is not a position."));
    double value = 0;
    double scale = 1;
    for (int i = 0; i < parts.size(); ++i) {
        static const QRegularExpression number(QStringLiteral("^[0-9]+(?:[.,][0-9]*)?$"));
        if (!number.match(parts[i]).hasMatch())
            refuse(axis, text, QStringLiteral("is not a position."));
        QString digits = parts[i];
        digits.replace(u',', u'.');
        const double part = digits.toDouble();
        const bool lastPart = i + 1 == parts.size();
        if (i > 0 && part >= 60)
            refuse(axis, text,
                   QStringLiteral("has %1 of 60 or more.")
                       .arg(i == 1 ? QStringLiteral("minutes") : QStringLiteral("seconds")));
        // Only the last part may have a fraction: "8 16.2" is read, "8.5 16" is refused.
        if (!lastPart && part != std::floor(part))
            refuse(axis, text, QStringLiteral("is not a position."));
        // 8, 16 and 12 add up as 8 + 16/60 + 12/3600 = 8.27.
        value += part / scale;
        scale *= 60;
    }
    if (hemisphere == u'S' || hemisphere == u'W')
        negative = !negative;
    if (negative)
        value = -value;
    // Checked on the sum, so 90 degrees passes but 90 degrees and 1 second does not.
    const double limit = latitude ? 90 : 180;
    if (std::abs(value) > limit)
        refuse(axis, text,
               latitude
                   ? QStringLiteral("is out of range: a latitude lies between 90 S and 90 N.")
                   : QStringLiteral("is out of range: a longitude lies between 180 W and 180 E."));
    return value;
}

// Tries the ways to split from the clearest to the vaguest, and the order matters. Halves in the
// wrong order are refused when they have letters, as an E in the first half does not fit a
// latitude.
GeoPoint takePair(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString first;
    QString second;
    static const QRegularExpression afterNorthSouth(
        QStringLiteral("^([^NSns]*[NSns])\\s*,?\\s*(.+)$"));
    static const QRegularExpression beforeEastWest(QStringLiteral("^(.+?)\\s*,?\\s*([EWew].*)$"));
    static const QRegularExpression letterStart(QStringLiteral("^[NSns]"));
    const QStringList byComma = trimmed.split(u',', Qt::SkipEmptyParts);
    const QStringList bySpace
        = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QRegularExpressionMatch match;
    // Exactly two pieces, because commas may also be decimal marks: "8,27 S 115,59 E" gives three
    // and is split after the S further down.
    if (byComma.size() == 2) {
        first = byComma[0];
        // Comes before the split after N or S, which would cut "S 8 16.2 E 115 35.4" right behind
        // its first letter.
        second = byComma[1];
    } else if (letterStart.match(trimmed).hasMatch()
               && (match = beforeEastWest.match(trimmed)).hasMatch()) {
        first = match.captured(1);
        second = match.captured(2);
    } else if ((match = afterNorthSouth.match(trimmed)).hasMatch()) {
        first = match.captured(1);
        second = match.captured(2);
    } else if (bySpace.size() % 2 == 0 && !bySpace.isEmpty() && bySpace.size() <= 6) {
        const int half = int(bySpace.size() / 2);
        first = bySpace.mid(0, half).join(u' ');
        second = bySpace.mid(half).join(u' ');
    } else {
        throw RuntimeError(
            RecordErrors::ConversionRefused,
            QStringLiteral("Position \"%1\" is not a latitude and a longitude.").arg(trimmed));
    }
    const std::optional<double> latitude = takeCoordinate(first, Axis::Latitude);
    const std::optional<double> longitude = takeCoordinate(second, Axis::Longitude);
    // A half can still be blank, as in "8.27, ,", and must not turn into 0.
    if (!latitude || !longitude)
        throw RuntimeError(
            RecordErrors::ConversionRefused,
            QStringLiteral("Position \"%1\" is not a latitude and a longitude.").arg(trimmed));
    return {*latitude, *longitude};
}

// The letter carries the sign, so the numbers are shown without one; zero counts as N and E.
QString show(const GeoPoint& point)
{
    return QStringLiteral("%1\u00b0 %2, %3\u00b0 %4")
        .arg(std::abs(point.latitude), 0, 'f', 5)
        .arg(point.latitude < 0 ? u'S' : u'N')
        .arg(std::abs(point.longitude), 0, 'f', 5)
        .arg(point.longitude < 0 ? u'W' : u'E');
}

} // namespace orvane::PositionText
