/*
 * Keeps running totals over single dives and joins the totals of a later stretch to them.
 */
#include "LogbookTotals.h"

#include "StoredNumbers.h"

namespace orvane {

void LogbookTotals::add(std::optional<double> depth, std::optional<double> minutes, qint64 at)
{
    ++m_dives;
    if (minutes) {
        ++m_timed;
        m_minutes += *minutes;
    }
    if (depth && (m_sounded++ == 0 || *depth > m_deepest)) {
        m_deepest = *depth;
        m_deepestAt = at;
    }
}

void LogbookTotals::addStored(const QVariant& depth, const QVariant& minutes, qint64 at)
{
    add(StoredNumbers::of(depth), StoredNumbers::of(minutes), at);
}

void LogbookTotals::add(const LogbookTotals& later)
{
    m_dives += later.m_dives;
    m_timed += later.m_timed;
    m_minutes += later.m_minutes;
    // The strict comparison keeps the earlier dive on a tie: 30 here and 30 in later leave
    // m_deepestAt alone.
    if (later.m_sounded > 0 && (m_sounded == 0 || later.m_deepest > m_deepest)) {
        m_deepest = later.m_deepest;
        m_deepestAt = later.m_deepestAt;
    }
    // Added last, since the test above needs the count from before the join.
    m_sounded += later.m_sounded;
}

} // namespace orvane
