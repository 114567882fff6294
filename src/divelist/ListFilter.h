#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The dives a list shows beside its search: each value set narrows the list
// to the dives that have it, and an empty filter shows every dive.
struct ListFilter
{
    QString trip;
    QString tag;
    QString site; // the site's name as the dive spells it, blanks aside
    QString buddy; // one of the dive's buddies
    int year = 0; // 0: any
    // The dive's depth, in the units the main window shows.
    std::optional<double> minDepth;
    std::optional<double> maxDepth;

    bool isEmpty() const { return *this == ListFilter(); }
    bool operator==(const ListFilter& other) const
    {
        return trip == other.trip && tag == other.tag && site == other.site && buddy == other.buddy
            && year == other.year && minDepth == other.minDepth && maxDepth == other.maxDepth;
    }
    bool operator!=(const ListFilter& other) const { return !(*this == other); }
};

} // namespace orvane
