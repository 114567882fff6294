#pragma once

#include "ImportSummary.h"
#include "LogbookImport.h"
#include "LogbookUnits.h"

#include <QString>
#include <QStringList>

namespace orvane {

// Imports every dive log in a folder and its subfolders (a watch's
// activity folder, an export folder) into a logbook, in one transaction:
// what is already there is skipped as by any import, so a second run adds
// nothing. Files no format recognises are passed over and counted; a file
// that cannot be read is named with the reason and the others still come
// in.
class FolderImport
{
public:
    FolderImport(QString logbookPath, LogbookUnits units);

    // Throws RuntimeError when the folder cannot be listed or the logbook
    // cannot be written; the logbook is then unchanged.
    ImportSummary run(const QString& folder, const LogbookImport::Progress& progress = {});

    // The files of a folder that are dive logs, in name order, and how
    // many others it holds.
    static QStringList diveFiles(const QString& folder, int* others);

private:
    QString m_path;
    LogbookUnits m_units;
};

} // namespace orvane
