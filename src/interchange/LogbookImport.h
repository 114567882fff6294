#pragma once

#include "DiveReader.h"
#include "ImportSummary.h"
#include "LogbookUnits.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orvane {

// Imports the dives a reader yields into a logbook file through a
// connection of its own, in one transaction with prepared statements: a
// cancel, a read error or a write failure leaves the file exactly as it
// was. Dives already in the logbook (see KnownDives) are skipped, entries
// with nothing of a dive left out; the rest are appended in date order, and
// dives without a number are numbered after the highest.
class LogbookImport
{
public:
    // Called now and then with the share of the file read (0 to 1); returning
    // false cancels the import.
    using Progress = std::function<bool(double done)>;

    LogbookImport(QString logbookPath, LogbookUnits units);

    // Throws RuntimeError when the file cannot be read or the logbook cannot
    // be written; the logbook is then unchanged.
    ImportSummary run(DiveReader& reader, const Progress& progress = {});

private:
    QString m_path;
    LogbookUnits m_units;
};

} // namespace orvane
