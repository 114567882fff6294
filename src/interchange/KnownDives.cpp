/*
 * Decides whether an imported dive is already in the logbook. Known dives are grouped by date, so
 * a lookup compares only those of the same day and keeps the strongest match. Each comparison of
 * two values can also come out as unknown, which neither separates two dives nor proves them the
 * same.
 */
#include "KnownDives.h"

#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {

// Where both sides have a value: whether they agree. Missing on either side:
// unknown.
template <typename T, typename Same>
std::optional<bool> agree(const std::optional<T>& a, const std::optional<T>& b, Same same)
{
    if (!a || !b)
        return std::nullopt;
    return same(*a, *b);
}

} // namespace

void KnownDives::add(const Dive& dive)
{
    // A dive without a date can never match, so it is not stored.
    if (dive.date.isValid())
        m_byDate[dive.date].push_back(dive);
}

KnownDives::Match KnownDives::compare(const Dive& known, const Dive& imported)
{
    if (!known.date.isValid() || known.date != imported.date)
        return Match::None;
    // Tested before depth and duration, so differences in those cannot separate two such records.
    if (!known.computerSerial.isEmpty() && known.computerSerial == imported.computerSerial
        && known.secondOfDay && imported.secondOfDay
        && std::abs(*known.secondOfDay - *imported.secondOfDay) <= SameStartSeconds)
        return Match::Same;
    // The small margin absorbs binary rounding, so 18.30 and 18.35 still count as 0.05 apart.
    const auto near = [](double within) {
        return [within](double a, double b) { return std::fabs(a - b) <= within + 1e-9; };
    };
    const auto time
        = agree(known.minuteOfDay, imported.minuteOfDay, [](int a, int b) { return a == b; });
    const auto depth = agree(known.depth, imported.depth, near(SameDepth));
    const auto minutes = agree(known.minutes, imported.minutes, near(SameMinutes));
    const auto number = agree(known.number, imported.number, near(0.0));
    // Anything that tells them apart makes them two dives.
    if (time == false || depth == false || minutes == false)
        return Match::None;
    // Depth and duration, if known, agree by now. An unknown number does not stand in the way, but
    // a differing one lowers the match to Possible.
    if (depth && minutes && number != false)
        return Match::Same;
    return Match::Possible;
}

KnownDives::Found KnownDives::find(const Dive& dive) const
{
    Found found;
    const auto sameDay = m_byDate.constFind(dive.date);
    if (sameDay == m_byDate.cend())
        return found;
    for (const Dive& known : *sameDay) {
        const Match match = compare(known, dive);
        // Relies on the order None, Possible, Same in the enum. Among equal matches the first one
        // added is kept.
        if (match > found.match) {
            found.match = match;
            found.number = known.number;
        }
        if (match == Match::Same)
            break;
    }
    return found;
}

} // namespace orvane
