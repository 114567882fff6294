/*
 * Sums dives up one by one, with stored values first read as numbers by StoredNumbers.
 */
#include "LogbookSummary.h"

#include "StoredNumbers.h"

namespace orvane {

void LogbookSummary::add(std::optional<double> depth, std::optional<double> minutes, qint64 at)
{
    ++m_dives;
    if (minutes) {
        ++m_timed;
        m_minutes += *minutes;
    }
    // Only a dive with a depth counts in m_sounded; on equal depths the earlier dive stays.
    if (depth && (m_sounded++ == 0 || *depth > m_deepest)) {
        m_deepest = *depth;
        m_deepestAt = at;
    }
}

void LogbookSummary::addStored(const QVariant& depth, const QVariant& minutes, qint64 at)
{
    add(StoredNumbers::of(depth), StoredNumbers::of(minutes), at);
}

} // namespace orvane
