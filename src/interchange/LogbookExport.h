#pragma once

#include "LogbookUnits.h"

#include <QList>
#include <QString>
#include <functional>

namespace orvane {

// Writes dives of a logbook file to UDDF or CSV through a read-only
// connection of its own, into a temporary file that replaces the target
// only when everything was written. Numbers are converted from the units the
// logbook shows to SI for UDDF; CSV keeps them as the logbook does.
class LogbookExport
{
public:
    enum class Format { Uddf, Csv };
    // Share done (0 to 1); returning false cancels, leaving no file.
    using Progress = std::function<bool(double done)>;

    LogbookExport(QString logbookPath, LogbookUnits units);

    // The format a file name or the chosen filter asks for: CSV for "*.csv",
    // UDDF otherwise.
    static Format formatFor(const QString& fileName, const QString& filter = {});

    // Writes the dives with these rowids, in the order given, or every dive
    // in the logbook's order when the list is empty. Returns the number of
    // dives written, or -1 when cancelled. Throws RuntimeError on failure.
    int write(const QString& fileName, Format format, const QList<qint64>& rowIds = {},
              const Progress& progress = {});

    // The CSV columns: our field names, the profile left out.
    static QStringList csvFields();
    // Their header: the names, with the unit after those whose unit depends
    // on the logbook ("Depth (ft)", "Water Temperature (°F)").
    static QStringList csvHeader(const LogbookUnits& units);

private:
    QString m_path;
    LogbookUnits m_units;
};

} // namespace orvane
