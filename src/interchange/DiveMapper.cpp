/*
 * Converts a dive in SI units to a logbook row keyed by field name, and such a row back to a dive.
 * On the way in, one dive feeds two results: toRow gives the field values, with times rounded, and
 * toDetails keeps the time of entry and the duration to the second. fromRow joins the two again
 * and lets the details win over the memo for the time of entry. The memo's block of imported
 * details links both directions, since toRow extends it and timeOfEntry reads it. Nothing is kept
 * between calls, so field names and the block's form must match on both sides.
 */
#include "DiveMapper.h"

#include "DiveProfile.h"
#include "FieldKinds.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>

namespace orvane::DiveMapper {

namespace {

// Durations are kept to the hundredth of a minute; depths and temperatures
// that went through a conversion lose only the conversion's last-digit noise.
constexpr int MinuteDecimals = 2;

// Water denser than this is sea water; lighter than FreshBelow is fresh.
constexpr double SaltFrom = 1015.0;
// Between the two limits the water stays undecided: 1025 gives Salt, 1000 gives Fresh, and 1010
// leaves the field out. 1015 itself counts as salt, 1005 itself as neither.
constexpr double FreshBelow = 1005.0;

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

QString detailsHeading()
{
    return QStringLiteral("Imported details:");
}

namespace {

QString timeOfEntryLabel()
{
    return QStringLiteral("Time of entry: ");
}

// The lines of the memo's block of imported details (after its heading).
QStringList detailLines(QStringView memo)
{
    const QString heading = detailsHeading() + u'\n';
    // The last heading is taken, and it must start a line. If that one stands in the middle of a
    // sentence, the memo counts as having no block, even when an earlier heading would fit.
    const qsizetype at = memo.lastIndexOf(heading);
    if (at < 0 || (at > 0 && memo[at - 1] != u'\n'))
        return {};
    // The block runs to the end of the memo. split returns at least one entry, even for an empty
    // rest, so an empty list means "no block"; toRow relies on that.
    return memo.sliced(at + heading.size()).toString().split(u'\n');
}

} // namespace

QTime timeOfEntry(QStringView memo)
{
    for (const QString& line : detailLines(memo)) {
        // The first line with the label decides, even if its time cannot be read.
        if (line.startsWith(timeOfEntryLabel()))
            return ValueText::time(QStringView(line).sliced(timeOfEntryLabel().size()));
    }
    return {};
}

QMap<QString, QVariant> toRow(const ImportedDive& dive, const LogbookUnits& units)
{
    QMap<QString, QVariant> row;
    if (dive.number)
        row.insert(field("Dive Number"), *dive.number);
    if (dive.date.isValid())
        row.insert(field("Date"), dive.date.toString(Qt::ISODate));
    if (!dive.buddies.isEmpty())
        row.insert(field("Dive Buddy"), dive.buddies.join(QStringLiteral(", ")));
    if (!dive.siteName.isEmpty())
        row.insert(field("Site Name"), dive.siteName);
    if (!dive.location.isEmpty())
        row.insert(field("Location"), dive.location);
    if (dive.airCelsius)
        row.insert(field("Outside Temperature"),
                   ValueText::clean(units.temperatureFromCelsius(*dive.airCelsius)));
    if (dive.waterCelsius)
        row.insert(field("Water Temperature"),
                   ValueText::clean(units.temperatureFromCelsius(*dive.waterCelsius)));
    if (dive.waterDensity) {
        if (*dive.waterDensity >= SaltFrom)
            row.insert(field("Water"), QStringLiteral("Salt"));
        else if (*dive.waterDensity < FreshBelow)
            row.insert(field("Water"), QStringLiteral("Fresh"));
    }
    // The greatest depth the file states; without one, the profile's.
    std::optional<double> deepest = dive.maxDepthMetres;
    // Samples count only when the file states no depth: 5, 18.2 and 12 m then give 18.2. With
    // neither samples nor a stated depth, deepest stays empty and the field is left out.
    for (const DiveSample& sample : dive.samples) {
        if (!dive.maxDepthMetres)
            deepest = std::max(deepest.value_or(0.0), sample.metres);
    }
    if (deepest)
        row.insert(field("Depth"), ValueText::clean(units.depthFromMetres(*deepest)));
    // Rounding loses seconds: 2710 s is stored as 45.17 minutes, which reads back as 2710.2 s.
    // toDetails keeps the whole seconds for that reason.
    if (dive.durationSeconds)
        row.insert(field("Time (TBT)"),
                   ValueText::rounded(LogbookUnits::minutesFromSeconds(*dive.durationSeconds),
                                      MinuteDecimals));
    if (dive.surfaceIntervalSeconds)
        row.insert(
            field("Surface interval"),
            ValueText::rounded(LogbookUnits::minutesFromSeconds(*dive.surfaceIntervalSeconds),
                               MinuteDecimals));
    // Names the logbook does not know, or whose field is not text, are dropped. insert replaces,
    // so a text field wins over a value set above under the same name.
    for (auto it = dive.textFields.cbegin(); it != dive.textFields.cend(); ++it) {
        const QString name = FieldKinds::canonicalName(it.key());
        if (!name.isEmpty() && FieldKinds::kindOf(name) == FieldKind::Text)
            row.insert(name, it.value());
    }

    // The memo: the notes, then what the dive holds that has no field.
    // Notes that already end in such a block (a file we wrote ourselves)
    // get only the lines the block does not hold yet.
    const QStringList already = detailLines(dive.notes);
    QStringList details;
    const auto add = [&](const QString& line) {
        // Lines are compared whole, so an extra with the same label but another value is still
        // added.
        if (!already.contains(line))
            details << line;
    };
    for (const auto& extra : dive.extras) {
        if (!extra.second.isEmpty())
            add(extra.first + QStringLiteral(": ") + extra.second);
    }
    QString memo = dive.notes;
    if (!details.isEmpty()) {
        // The new lines join the block at the memo's end without a second heading, because
        // detailLines would find only the later one.
        if (!already.isEmpty())
            memo += (memo.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + details.join(u'\n');
        else {
            // Leaves one blank line between notes and block: "Calm" gets two line breaks, "Calm"
            // with a line break at its end gets one more.
            if (!memo.isEmpty())
                memo += memo.endsWith(u'\n') ? QStringLiteral("\n") : QStringLiteral("\n\n");
            memo += detailsHeading() + u'\n' + details.join(u'\n');
        }
    }
    if (!memo.isEmpty())
        row.insert(field("Memo"), memo);

    if (!dive.samples.isEmpty()) {
        QList<ProfilePoint> points;
        points.reserve(dive.samples.size());
        for (const DiveSample& sample : dive.samples)
            points.append({LogbookUnits::minutesFromSeconds(sample.seconds),
                           units.isMetric()
                               ? sample.metres
                               : ValueText::clean(units.depthFromMetres(sample.metres))});
        row.insert(field("Dive Proffile"), DiveProfile(points).serialize());
    }
    return row;
}

DiveDetails toDetails(const ImportedDive& dive)
{
    DiveDetails details = dive.details;
    // Midnight is taken as "no time given", so it is not stored. A time the file's own details
    // hold is kept as it is.
    if (details.entryTime.isEmpty() && dive.time.isValid() && dive.time != QTime(0, 0))
        details.entryTime = dive.time.toString(QStringLiteral("HH:mm:ss"));
    // Whole seconds, rounded to the nearest: 2712.6 becomes 2713. A negative duration is not taken
    // over.
    if (!details.durationSeconds && dive.durationSeconds && *dive.durationSeconds >= 0)
        details.durationSeconds = std::llround(*dive.durationSeconds);
    return details;
}

ImportedDive fromRow(const QMap<QString, QVariant>& row, const LogbookUnits& units,
                     const DiveDetails& details)
{
    // Keys are brought to their canonical names first, so the lookups below work whatever case the
    // row uses. Null values are dropped and read as missing fields.
    QMap<QString, QVariant> byName;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString name = FieldKinds::canonicalName(it.key());
        if (!name.isEmpty() && it.value().isValid() && !it.value().isNull())
            byName.insert(name, it.value());
    }
    const auto number = [&](const char* name) -> std::optional<double> {
        if (!byName.contains(field(name)))
            return std::nullopt;
        bool ok = false;
        const double value = byName.value(field(name)).toDouble(&ok);
        if (ok)
            return value;
        return ValueText::number(byName.value(field(name)).toString());
    };
    const auto text = [&](const char* name) { return byName.value(field(name)).toString(); };

    ImportedDive dive;
    dive.number = number("Dive Number");
    dive.date = ValueText::date(text("Date"));
    if (!text("Dive Buddy").isEmpty())
        dive.buddies = text("Dive Buddy").split(QStringLiteral(", "));
    dive.siteName = text("Site Name");
    dive.location = text("Location");
    if (const auto t = number("Outside Temperature"))
        dive.airCelsius = units.temperatureToCelsius(*t);
    if (const auto t = number("Water Temperature"))
        dive.waterCelsius = units.temperatureToCelsius(*t);
    if (const auto d = number("Depth"))
        dive.maxDepthMetres = units.depthToMetres(*d);
    if (const auto m = number("Time (TBT)"))
        dive.durationSeconds = LogbookUnits::secondsFromMinutes(*m);
    if (const auto m = number("Surface interval"))
        dive.surfaceIntervalSeconds = LogbookUnits::secondsFromMinutes(*m);
    dive.notes = text("Memo");
    dive.time = timeOfEntry(dive.notes);
    for (const char* name :
         {"Weather", "Water", "Surface", "Surf", "Current", "Link to Pictures"}) {
        if (!text(name).isEmpty())
            dive.textFields.insert(field(name), text(name));
    }
    dive.details = details;
    // Replaces the time found in the memo. The format is the one toDetails writes, and text that
    // does not fit it leaves the time invalid.
    if (!details.entryTime.isEmpty())
        dive.time = QTime::fromString(details.entryTime, QStringLiteral("HH:mm:ss"));
    const QByteArray stored = byName.value(field("Dive Proffile")).toByteArray();
    // A missing or unreadable profile leaves the dive without samples; the rest of the dive still
    // stands.
    if (const auto profile = DiveProfile::parse(stored)) {
        for (const ProfilePoint& point : profile->points())
            dive.samples.append({LogbookUnits::secondsFromMinutes(point.minutes),
                                 units.depthToMetres(point.depth)});
    }
    return dive;
}

} // namespace orvane::DiveMapper
