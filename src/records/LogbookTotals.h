#pragma once

#include <QVariant>
#include <optional>

namespace orvane {

// What a logbook's dives add up to, in the units its numbers are kept in:
// how many, their bottom time and the deepest of them. The statistics and
// the published index both sum a logbook up with it, so that both take the
// same values for numbers (StoredNumbers) and name the same deepest dive.
class LogbookTotals
{
public:
    // A dive by its depth and bottom time (minutes), empty where it has
    // none; `at` is the caller's name for it, given back by deepestAt().
    void add(std::optional<double> depth, std::optional<double> minutes, qint64 at);
    // The same from the values as stored.
    void addStored(const QVariant& depth, const QVariant& minutes, qint64 at);
    // The dives summed up in another, all added after these.
    void add(const LogbookTotals& later);

    qint64 dives() const { return m_dives; }
    double bottomMinutes() const { return m_minutes; }
    qint64 lackingTime() const { return m_dives - m_timed; }
    qint64 lackingDepth() const { return m_dives - m_sounded; }
    // The first dive of the greatest depth, when any has a depth.
    bool hasDeepest() const { return m_sounded > 0; }
    double deepestDepth() const { return m_deepest; }
    qint64 deepestAt() const { return m_deepestAt; }

private:
    qint64 m_dives = 0;
    qint64 m_timed = 0;
    qint64 m_sounded = 0;
    double m_minutes = 0;
    double m_deepest = 0;
    qint64 m_deepestAt = -1;
};

} // namespace orvane
