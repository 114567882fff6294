/*
 * Asks two questions in turn, which dives and layout, then which printer, and prints the answer.
 * The choice becomes a selection of row ids and fields, so the snapshot read afterwards holds what
 * goes on paper and is printed from its first dive to its last. Cancelling either dialog ends the
 * command before that read. Errors are thrown as RuntimeError inside the guarded call in run,
 * which is given the parent window.
 */
#include "PrintCommand.h"

#include "DataControl.h"
#include "DetailsSnapshot.h"
#include "DiveRange.h"
#include "DiveSnapshot.h"
#include "ErrorReporter.h"
#include "FieldKinds.h"
#include "LogbookPages.h"
#include "LogbookSummary.h"
#include "PaperSize.h"
#include "PrintDivesDialog.h"
#include "RuntimeError.h"

#include <QLocale>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <numeric>

namespace orvane::PrintCommand {

namespace {

ChoiceStandIn& choiceStandIn()
{
    static ChoiceStandIn choice;
    return choice;
}

DialogStandIn& standIn()
{
    static DialogStandIn dialog;
    return dialog;
}

// What the window shows but has not written yet goes on paper too.
qint64 writePending(DataControl& data)
{
    Recordset& set = data.recordset();
    const qint64 current = set.currentRowId();
    if (current)
        set.MoveTo(current);
    return current;
}

bool chooseDives(QWidget* parent, PrintChoice& choice, const QString& shownDive)
{
    if (choiceStandIn())
        return choiceStandIn()(choice);
    PrintDivesDialog dialog(shownDive, parent);
    dialog.setChoice(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.choice();
    return true;
}

bool choosePrinter(QWidget* parent, QPrinter& printer)
{
    if (standIn())
        return standIn()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print dives"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

// The dives whose number or date is in the range, from their numbers and
// dates alone.
QList<qint64> divesIn(const QString& logbook, const QString& chosen)
{
    const DiveRange range = DiveRange::parse(chosen);
    const QString number = QStringLiteral("Dive Number");
    const QString date = QStringLiteral("Date");
    const DiveSnapshot keys = DiveSnapshot::read(logbook, {{number, date}, std::nullopt});
    QList<qint64> rowIds;
    for (const DiveSnapshot::Dive& dive : keys.dives())
        if (range.contains(keys.value(dive, number), keys.value(dive, date)))
            rowIds.append(dive.rowId);
    // An empty list of row ids is refused here, with the user's range quoted, rather than passed
    // on as a selection.
    if (rowIds.isEmpty())
        throw RuntimeError(Err::NoCurrentRecord,
                           QStringLiteral("No dive of the logbook has a number or a date in "
                                          "\"%1\".")
                               .arg(chosen.trimmed()));
    return rowIds;
}

// rowIds stays unset for all dives, and fields keeps its default for the layout with one dive a
// page.
DiveSnapshot::Selection selection(const QString& logbook, const PrintChoice& choice,
                                  qint64 shownRow)
{
    DiveSnapshot::Selection selection;
    if (choice.layout == PrintChoice::Layout::Summary)
        selection.fields = LogbookSummary::fields();
    switch (choice.dives) {
    case PrintChoice::Dives::Shown:
        selection.rowIds = QList<qint64>{shownRow};
        break;
    case PrintChoice::Dives::Chosen:
        selection.rowIds = divesIn(logbook, choice.chosen);
        break;
    case PrintChoice::Dives::All:
        break;
    }
    return selection;
}

RuntimeError nothingToPrint()
{
    return RuntimeError(Err::NoCurrentRecord,
                        QStringLiteral("The logbook holds no dives to print."));
}

} // namespace

void run(QWidget* parent, DataControl& data, bool metricUnits)
{
    ErrorReporter::guarded(parent, [&] {
        const qint64 shownRow = writePending(data);
        const QString logbook = data.DatabaseName();
        // Stays empty when there is no current row; the logbook is then read for dive numbers
        // alone, just to see whether it holds a dive at all.
        QString shownDive;
        if (shownRow) {
            const QString number = FieldKinds::toDisplayText(
                FieldKind::Number, data.recordset().Fields(QStringLiteral("Dive Number")).Value());
            // An empty text would tell the dialog that no dive is shown, so a dive without a
            // number still gets words here.
            shownDive = number.isEmpty() ? QStringLiteral("no number")
                                         : QStringLiteral("No. %1").arg(number);
        } else if (DiveSnapshot::read(logbook, {{QStringLiteral("Dive Number")}, std::nullopt})
                       .dives()
                       .isEmpty()) {
            throw nothingToPrint();
        }

        PrintChoice choice;
        choice.dives = shownRow ? PrintChoice::Dives::Shown : PrintChoice::Dives::All;
        if (!chooseDives(parent, choice, shownDive))
            return;
        // Shown without a current row would select row id 0, so it is widened to all dives.
        if (choice.dives == PrintChoice::Dives::Shown && !shownRow)
            choice.dives = PrintChoice::Dives::All;
        // Worked out before the printer is asked for, so a range that matches no dive is reported
        // without a second dialog.
        const DiveSnapshot::Selection chosen = selection(logbook, choice, shownRow);

        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(PaperSize::forLocale(QLocale())),
                                          QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                          QPageLayout::Millimeter));
        if (!choosePrinter(parent, printer))
            return;

        const DiveSnapshot snapshot = DiveSnapshot::read(logbook, chosen);
        if (snapshot.dives().isEmpty())
            throw nothingToPrint();
        // The snapshot holds the chosen dives alone, so its indexes are simply 0 to n - 1: three
        // dives give 0, 1, 2.
        QList<int> dives(snapshot.dives().size());
        std::iota(dives.begin(), dives.end(), 0);
        if (choice.layout == PrintChoice::Layout::Summary)
            LogbookSummary::print(printer, snapshot, dives, metricUnits);
        else
            LogbookPages::print(printer, snapshot, dives, metricUnits,
                                DetailsSnapshot::read(logbook, chosen.rowIds));
    });
}

ChoiceForTesting::ChoiceForTesting(ChoiceStandIn standIn)
    : ScopedTestHook(choiceStandIn(), std::move(standIn))
{
}

// The parameter is not named standIn as in the header, because that would hide the function whose
// result the base class needs.
DialogForTesting::DialogForTesting(DialogStandIn dialog)
    : ScopedTestHook(standIn(), std::move(dialog))
{
}

} // namespace orvane::PrintCommand
