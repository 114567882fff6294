#pragma once

#include <QString>

namespace orvane {

// What File > Print is asked to print, and how.
struct PrintChoice
{
    enum class Dives { Shown, All, Chosen };
    enum class Layout {
        PagePerDive, // one signed page per dive
        Summary, // a logbook summary table, many dives a sheet
    };
    Dives dives = Dives::Shown;
    QString chosen; // dive numbers or dates, as DiveRange reads them
    Layout layout = Layout::PagePerDive;
};

} // namespace orvane
