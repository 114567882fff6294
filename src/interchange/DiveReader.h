#pragma once

#include "DateOrder.h"
#include "ImportedDive.h"

namespace orvane {

// Yields the dives of a file one at a time, so that memory stays bounded
// whatever the file's size. Errors (malformed file, no dive log) are
// RuntimeError with InterchangeErrors' numbers.
class DiveReader
{
public:
    virtual ~DiveReader() = default;

    // Reads the next dive; false at the end of the file.
    virtual bool next(ImportedDive* dive) = 0;
    // How far through the file, 0 to 1.
    virtual double progress() const = 0;
    // The kind of file, for messages ("UDDF", "CSV dive list", ...).
    virtual QString formatName() const = 0;

    // What the reader took for granted where the file does not say, for the
    // import's summary ("depths without a unit were read as m").
    virtual QStringList notices() const { return {}; }

    // What the file holds that is no dive and was passed over ("a run of
    // 2023-08-17 08:51"): counted in the summary, not an error.
    virtual QStringList notDives() const { return {}; }

    // The logbook file whose dives this reader yields, when it reads one of
    // ours; an import into that same file is refused.
    virtual QString sourceLogbook() const { return {}; }

    // Dates whose order of day, month and year the file leaves open: the
    // orders under which every date reads, the one in use, and the first
    // dates as an order reads them. Fewer than two orders: nothing to ask.
    virtual QList<DateOrder> possibleDateOrders() const { return {}; }
    virtual DateOrder dateOrder() const { return DateOrder::Ymd; }
    virtual void setDateOrder(DateOrder order) { Q_UNUSED(order); }
    virtual QList<DatePreview> previewDates(DateOrder order, int count) const
    {
        Q_UNUSED(order);
        Q_UNUSED(count);
        return {};
    }
};

} // namespace orvane
