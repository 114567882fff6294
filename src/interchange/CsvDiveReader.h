#pragma once

#include "CsvDetailsColumns.h"
#include "CsvTable.h"
#include "DiveReader.h"
#include "LogbookUnits.h"

#include <QHash>

namespace orvane {

// Reads the two kinds of CSV a diver brings: a dive list (one row per dive,
// with a date column; header names matched with common aliases) and a
// profile (a time and a depth column of one dive's samples, no date), which
// becomes one dive. Numbers without a unit in their header or their cell are
// taken in the logbook's units, and the summary says so; durations without
// a unit are minutes in a dive list and seconds in a profile. Dates whose
// order of day, month and year the file leaves open are read in the order
// of the system's date format unless the diver chooses another.
class CsvDiveReader : public DiveReader
{
public:
    enum class Kind { DiveList, Profile };

    // Throws RuntimeError when the header names no column we know.
    CsvDiveReader(CsvTable table, const LogbookUnits& units, const QString& path);

    Kind kind() const { return m_kind; }
    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override;
    QStringList notices() const override;
    QList<DateOrder> possibleDateOrders() const override { return m_possibleOrders; }
    DateOrder dateOrder() const override { return m_dateOrder; }
    void setDateOrder(DateOrder order) override { m_dateOrder = order; }
    QList<DatePreview> previewDates(DateOrder order, int count) const override;

    // Whether a header line looks like one of ours (for detecting the format).
    static bool looksLikeDiveCsv(const QStringList& header);

private:
    enum class Column {
        Number,
        Date,
        Time,
        DateTime,
        Duration,
        Depth,
        Buddy,
        Site,
        Location,
        AirTemperature,
        WaterTemperature,
        SurfaceInterval,
        Notes,
        Text,
        SampleTime,
        Detail,
        Other
    };
    struct ColumnInfo
    {
        Column column = Column::Other;
        QString unit; // from the header: "m", "ft", "c", "f", "k", "s", "min"
        QString name; // the header as written, or our field name for Text
        CsvDetailsColumns::Column detail; // for Column::Detail
    };

    static ColumnInfo classify(const QString& header);
    int dateColumn() const;
    void decideDateOrder();
    QDate parseDate(const QString& text, DateOrder order) const;
    void readRow(const QStringList& row, ImportedDive* dive);
    void readProfile(ImportedDive* dive);
    std::optional<double> depthValue(const QString& text, const ColumnInfo& info) const;
    std::optional<double> temperatureValue(const QString& text, const ColumnInfo& info) const;

    CsvTable m_table;
    LogbookUnits m_units;
    Kind m_kind = Kind::DiveList;
    QList<ColumnInfo> m_columns;
    int m_next = 0;
    bool m_profileDone = false;
    DateOrder m_dateOrder = DateOrder::Ymd;
    QList<DateOrder> m_possibleOrders;
    // Whether a depth or temperature without a unit was read in the
    // logbook's units, for the summary.
    mutable bool m_depthInLogbookUnit = false;
    mutable bool m_temperatureInLogbookUnit = false;
    bool m_detailInLogbookUnit = false;
};

} // namespace orvane
