#pragma once

#include "CsvTable.h"
#include "DiveReader.h"
#include "LogbookUnits.h"

#include <QHash>

namespace orvane {

// Reads the two kinds of CSV a diver brings: a dive list (one row per dive,
// with a date column; header names matched with common aliases) and a
// profile (a time and a depth column of one dive's samples, no date), which
// becomes one dive. Numbers without a unit in their header are taken in the
// logbook's units, as our own export writes them; durations without a unit
// are minutes in a dive list and seconds in a profile.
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
        Other
    };
    struct ColumnInfo
    {
        Column column = Column::Other;
        QString unit; // from the header: "m", "ft", "c", "f", "k", "s", "min"
        QString name; // the header as written, or our field name for Text
    };

    static ColumnInfo classify(const QString& header);
    void decideDateOrder();
    QDate parseDate(const QString& text) const;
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
    enum class DateOrder { Ymd, Dmy, Mdy } m_dateOrder = DateOrder::Ymd;
};

} // namespace orvane
