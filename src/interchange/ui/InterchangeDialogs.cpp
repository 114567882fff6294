/*
 * Runs the file choice, the date order question and the closing summary of an import or export,
 * with a way for tests to answer each without a window. Four function-local statics hold the
 * hooks; the ForTesting classes hand theirs to ScopedTestHook together with the new function. The
 * dialogs look at their hook first and open a real window only when it is empty. The progress hook
 * is just handed out through progressHookForTesting.
 */
#include "InterchangeDialogs.h"

#include "DateOrderDialog.h"
#include "DiveReader.h"

#include <QFileDialog>
#include <QMessageBox>

namespace orvane::InterchangeDialogs {

namespace {
StandIn& standIn()
{
    static StandIn s;
    return s;
}
SummarySink& summarySink()
{
    static SummarySink s;
    return s;
}
ProgressHook& progressHook()
{
    static ProgressHook h;
    return h;
}
DateOrderStandIn& dateOrderStandIn()
{
    static DateOrderStandIn s;
    return s;
}

QString ask(QWidget* parent, const QString& title, const QString& filter, QString* chosen,
            bool save)
{
    if (standIn())
        return standIn()(title, filter, chosen);
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("uddf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Reached only after a file was accepted, so a cancelled dialog leaves *chosen as it was.
    if (chosen)
        *chosen = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}
} // namespace

QString importTitle()
{
    return QStringLiteral("Import dives");
}

QString exportTitle()
{
    return QStringLiteral("Export dives");
}

QString importFilter()
{
    return QStringLiteral(
        "Dive logs (*.uddf *.UDDF *.ssrf *.xml *.csv *.CSV);;UDDF files (*.uddf);;"
        "XML dive logs (*.ssrf *.xml);;CSV files (*.csv);;All files (*)");
}

QString exportFilter()
{
    return QStringLiteral("UDDF files (*.uddf);;CSV files (*.csv)");
}

QString importFileName(QWidget* parent)
{
    return ask(parent, importTitle(), importFilter(), nullptr, false);
}

QString exportFileName(QWidget* parent, QString* filter)
{
    return ask(parent, exportTitle(), exportFilter(), filter, true);
}

bool askDateOrder(QWidget* parent, DiveReader& reader)
{
    // With no order or just one there is nothing to ask; the reader is left as it is and the
    // import may go on.
    if (reader.possibleDateOrders().size() < 2)
        return true;
    DateOrderDialog dialog(reader, parent);
    const bool accepted
        = dateOrderStandIn() ? dateOrderStandIn()(dialog) : dialog.exec() == QDialog::Accepted;
    if (accepted)
        reader.setDateOrder(dialog.chosenOrder());
    return accepted;
}

void showSummary(QWidget* parent, const QString& title, const QString& text)
{
    if (summarySink()) {
        summarySink()(text);
        return;
    }
    QMessageBox::information(parent, title, text);
}

StandInForTesting::StandInForTesting(StandIn s)
    : ScopedTestHook(standIn(), std::move(s))
{
}

SummarySinkForTesting::SummarySinkForTesting(SummarySink sink)
    : ScopedTestHook(summarySink(), std::move(sink))
{
}

ProgressHookForTesting::ProgressHookForTesting(ProgressHook hook)
    : ScopedTestHook(progressHook(), std::move(hook))
{
}

DateOrderStandInForTesting::DateOrderStandInForTesting(DateOrderStandIn s)
    : ScopedTestHook(dateOrderStandIn(), std::move(s))
{
}

const ProgressHook& progressHookForTesting()
{
    return progressHook();
}

} // namespace orvane::InterchangeDialogs
