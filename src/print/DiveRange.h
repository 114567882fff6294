#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace orvane {

// The dives a diver asks to print, by dive number or by date, as typed into
// the print dialog: "85-90", "85-90, 102", "2005-02-07 to 2005-11-30",
// "7/2/2005 - 30/11/2005", "2005-06-01". Parts are separated by "," or ";";
// a part is one value or two joined by "-", "to", ".." or a dash. Dates are
// read as the window reads them (its short date format, or YYYY-MM-DD).
class DiveRange
{
public:
    // Throws RuntimeError 5 naming the part that is neither a dive number,
    // a date nor a range of either.
    static DiveRange parse(const QString& text);

    // Whether a dive with this number and date is asked for; a value that is
    // not a number or a date (older logbooks) never matches.
    bool contains(const QVariant& diveNumber, const QVariant& date) const;

private:
    struct Span
    {
        bool byDate = false;
        double lowest = 0.0;
        double highest = 0.0;
        QDate first;
        QDate last;
    };
    QList<Span> m_spans;
};

} // namespace orvane
