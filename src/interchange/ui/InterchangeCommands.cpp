/*
 * Runs the import and export commands, each inside ErrorReporter::guarded so that a thrown error
 * ends the command there. They share one path: check the logbook, ask for a file or folder, write
 * the pending edit, run the work under a Progress, then show a summary. The edit is written only
 * after a file or folder is chosen, so backing out of that question leaves it as it was. The work
 * gets the database's name rather than the open recordset, which is why the edit must be written
 * before it starts.
 */
#include "InterchangeCommands.h"

#include "CommonDialog.h"
#include "DataControl.h"
#include "DiveFiles.h"
#include "ErrorReporter.h"
#include "FolderImport.h"
#include "InterchangeDialogs.h"
#include "LogbookExport.h"
#include "LogbookImport.h"
#include "RecordErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace orvane::InterchangeCommands {

namespace {

constexpr int Steps = 1000;
// Anything quicker than this shows no progress dialog at all.
constexpr int ShowAfterMs = 400;

// A progress dialog with Cancel, fed by the import or export.
class Progress
{
public:
    Progress(QWidget* parent, const QString& text)
        : m_dialog(text, QStringLiteral("Cancel"), 0, Steps, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Orvane"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(ShowAfterMs);
        // Without these two the dialog would reset and hide itself on reaching its maximum; here
        // it lasts as long as the Progress object.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }

    bool operator()(double done)
    {
        // A test's hook can cancel the run by returning false, just as the button does.
        const auto& hook = InterchangeDialogs::progressHookForTesting();
        if (hook && !hook(done))
            m_dialog.cancel();
        // Stops one short of the maximum: 0.4567 gives 456, and 1.0 gives 999 rather than 1000.
        const int value = qBound(0, int(done * Steps), Steps - 1);
        // Setting the value of a modal dialog also processes events, so it is done only when the
        // bar would move.
        if (value != m_dialog.value())
            m_dialog.setValue(value);
        // False once the dialog was cancelled, which is how the running work hears of it.
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// What the diver typed on the current dive goes into the file first.
qint64 writePending(DataControl& data)
{
    Recordset& set = data.recordset();
    if (set.editMode() != Recordset::EditMode::None)
        set.Update();
    // Taken after the update. Zero stands for no current dive, and callers test for it before
    // moving back.
    const qint64 current = set.currentRowId();
    if (current)
        set.MoveTo(current);
    return current;
}

// An import needs a logbook open for writing.
void prepareImport(DataControl& data)
{
    data.recordset(); // a logbook must be open
    // The import writes through a connection of its own, so the store's
    // read-only mode must be asked here.
    if (data.isReadOnly())
        throw RecordErrors::openedReadOnly(data.DatabaseName(), data.readOnlyReason());
}

// Shows the first imported dive (or the one shown before) and the summary.
void finishImport(QWidget* parent, DataControl& data, qint64 current, const ImportSummary& summary)
{
    // With 3 dives imported the window goes to the first of them; with none it goes back to the
    // dive shown before, if there was one. A cancelled import moves nowhere, but its summary is
    // still shown.
    if (!summary.cancelled && summary.imported > 0) {
        // The store learns of the new rows and shows the first of them.
        data.Refresh();
        data.recordset().MoveTo(summary.firstRowId);
    } else if (!summary.cancelled && current) {
        data.recordset().MoveTo(current);
    }
    InterchangeDialogs::showSummary(parent, InterchangeDialogs::importTitle(), summary.text());
}

// Puts the shared dialog back as it was when it goes out of scope.
class DialogState
{
public:
    // Copies the three settings at once, so it must be made before the first of them is changed.
    explicit DialogState(CommonDialog& dialog)
        : m_dialog(dialog)
        , m_title(dialog.DialogTitle())
        , m_filter(dialog.Filter())
        , m_fileName(dialog.FileName())
    {
    }
    ~DialogState()
    {
        m_dialog.setDialogTitle(m_title);
        m_dialog.setFilter(m_filter);
        m_dialog.setFileName(m_fileName);
    }
    DialogState(const DialogState&) = delete;
    DialogState& operator=(const DialogState&) = delete;

private:
    CommonDialog& m_dialog;
    QString m_title, m_filter, m_fileName;
};

} // namespace

void importFolder(QWidget* parent, DataControl& data, CommonDialog& dialog, bool metric)
{
    ErrorReporter::guarded(parent, [&] {
        prepareImport(data);
        QString folder;
        {
            // Restores the dialog at the end of this block, also on the early return and when
            // something throws. The chosen folder has to be copied out before that, because the
            // restoring overwrites the file name.
            const DialogState keep(dialog);
            dialog.setDialogTitle(QStringLiteral("Import from folder"));
            dialog.setFilter(QString());
            if (!dialog.ShowFolder(parent))
                return;
            folder = dialog.FileName();
        }
        const qint64 current = writePending(data);
        ImportSummary summary;
        {
            // The block closes the progress dialog before the summary appears.
            Progress progress(
                parent,
                QStringLiteral("Importing dives from %1...").arg(QDir::toNativeSeparators(folder)));
            // Passed by reference because Progress holds a dialog, which cannot be copied.
            summary = FolderImport(data.DatabaseName(), LogbookUnits(metric))
                          .run(folder, std::ref(progress));
        }
        finishImport(parent, data, current, summary);
    });
}

void importDives(QWidget* parent, DataControl& data, bool metric)
{
    ErrorReporter::guarded(parent, [&] {
        prepareImport(data);
        const QString fileName = InterchangeDialogs::importFileName(parent);
        if (fileName.isEmpty())
            return;
        const qint64 current = writePending(data);
        const LogbookUnits units(metric);
        ImportSummary summary;
        {
            auto reader = DiveFiles::openForImport(fileName, units);
            // Asked before the progress dialog exists, so the two do not overlap. A refusal
            // imports nothing and returns to the dive shown before.
            if (!InterchangeDialogs::askDateOrder(parent, *reader)) {
                if (current)
                    data.recordset().MoveTo(current);
                return;
            }
            Progress progress(
                parent,
                QStringLiteral("Importing dives from %1...").arg(QFileInfo(fileName).fileName()));
            summary = LogbookImport(data.DatabaseName(), units).run(*reader, std::ref(progress));
        }
        finishImport(parent, data, current, summary);
    });
}

void exportDives(QWidget* parent, DataControl& data, bool metric, const QList<qint64>& rowIds)
{
    ErrorReporter::guarded(parent, [&] {
        // Only an open logbook is asked for: unlike the imports, an export does not turn away a
        // read-only one here.
        data.recordset();
        QString filter;
        QString fileName = InterchangeDialogs::exportFileName(parent, &filter);
        if (fileName.isEmpty())
            return;
        // Decided from the name as typed, before an ending is added, since the ending depends on
        // the format.
        const LogbookExport::Format format = LogbookExport::formatFor(fileName, filter);
        // A name without an ending gets the format's own: "dives" becomes "dives.csv" for Csv and
        // "dives.uddf" otherwise, while "dives.xml" stays as it is.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += format == LogbookExport::Format::Csv ? QStringLiteral(".csv")
                                                             : QStringLiteral(".uddf");
        // The returned row is not needed, as an export does not move the window to another dive.
        writePending(data);
        int written = 0;
        {
            Progress progress(
                parent,
                QStringLiteral("Exporting dives to %1...").arg(QFileInfo(fileName).fileName()));
            written = LogbookExport(data.DatabaseName(), LogbookUnits(metric))
                          .write(fileName, format, rowIds, std::ref(progress));
        }
        // A negative count means the export was cancelled, while zero is a finished export and
        // reads "0 dives".
        const QString text = written < 0
            ? QStringLiteral("Export cancelled; no file was written.")
            : QStringLiteral("Exported %1 %2 to %3.")
                  .arg(written)
                  .arg(written == 1 ? QStringLiteral("dive") : QStringLiteral("dives"),
                       QDir::toNativeSeparators(fileName));
        InterchangeDialogs::showSummary(parent, InterchangeDialogs::exportTitle(), text);
    });
}

} // namespace orvane::InterchangeCommands
