#include "DatabaseCommands.h"

#include "CommonDialog.h"
#include "DataControl.h"
#include "FileCopy.h"
#include "LogbookCopy.h"
#include "ProgramSettings.h"
#include "RuntimeError.h"

namespace orvane::DatabaseCommands {

bool Open(CommonDialog& dlg, DataControl& data, QWidget* parent, const SettingsWriteReport& report)
{
    dlg.setDialogTitle(QStringLiteral("Open Orvane Database"));
    dlg.setFilter(QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"));
    if (!dlg.ShowOpen(parent))
        return false;

    data.setDatabaseName(dlg.FileName());
    SettingsWriteStatus::report(report, Settings::LogbookFile.valueName(),
                                writeSetting(Settings::LogbookFile, data.DatabaseName()));
    data.Refresh();
    return true;
}

void SaveAs(CommonDialog& dlg, DataControl& data, QWidget* parent)
{
    if (!dlg.ShowSave(parent))
        return;

    const QString source = data.DatabaseName();
    const QString destination = dlg.FileName();
    // Copying a file onto itself would leave nothing of it.
    if (FileCopy::sameFile(source, destination))
        throw RuntimeError(FileCopy::ErrFileAccess,
                           QStringLiteral("The logbook cannot be saved as \"%1\": that is the "
                                          "file already open. Choose another name.")
                               .arg(destination));

    // The pending edits go into the logbook first, so they are in the copy;
    // when that write fails the diver stays on the logbook with nothing lost.
    // SQLite makes the copy, so it is whole even while another program has
    // the file open.
    qint64 shownDive = 0;
    if (data.isOpen()) {
        data.writePending();
        shownDive = data.recordset().currentRowId();
    }
    data.Database().Close();
    try {
        LogbookCopy::copy(source, destination);
    } catch (const RuntimeError&) {
        // Give the diver the logbook back, on the dive it showed, before
        // telling what went wrong.
        try {
            data.Refresh();
            if (shownDive > 0)
                data.recordset().MoveTo(shownDive);
        } catch (const RuntimeError&) {
            // The copy's failure is what the diver needs to hear; commands
            // after it report that no logbook is open.
        }
        throw;
    }
    data.setDatabaseName(destination);
    data.Refresh();
}

} // namespace orvane::DatabaseCommands
