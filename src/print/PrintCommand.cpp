/*
 * Runs the print command from start to end: it settles the window's current row, reads the logbook
 * into a snapshot, asks for a printer and a range, and hands LogbookPages the indexes of the dives
 * to print. Page numbers in the dialog stand for dives, so the printer's range is set before the
 * dialog opens and read back after it is accepted. Cancelling, or a range without dives, ends the
 * command quietly.
 */
#include "PrintCommand.h"

#include "DataControl.h"
#include "DiveSnapshot.h"
#include "ErrorReporter.h"
#include "LogbookPages.h"
#include "PaperSize.h"
#include "RuntimeError.h"

#include <QLocale>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace orvane::PrintCommand {

namespace {

// A function-local static: built at first use and empty until a test sets it. An empty function
// tests as false, so the real dialog is used.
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

bool choosePrinter(QWidget* parent, QPrinter& printer, int dives, bool hasCurrent)
{
    printer.setFromTo(1, dives);
    printer.setPrintRange(hasCurrent ? QPrinter::CurrentPage : QPrinter::AllPages);
    if (standIn())
        return standIn()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print dives"));
    dialog.setMinMax(1, dives);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange
        | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (hasCurrent)
        options |= QAbstractPrintDialog::PrintCurrentPage;
    dialog.setOptions(options);
    return dialog.exec() == QDialog::Accepted;
}

// Turns the dialog's pages, counted from 1, into dive indexes, counted from 0. Of 10 dives, pages
// 3 to 5 give 2, 3, 4; a last page of 0 means up to the end; pages 12 to 15 give first 11 and last
// 9, so the loop adds nothing and the list is empty.
QList<int> chosenDives(const QPrinter& printer, int dives, int current)
{
    int first = 0;
    int last = dives - 1;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
    case QPrinter::Selection:
        first = last = current;
        break;
    case QPrinter::PageRange:
        first = std::max(printer.fromPage(), 1) - 1;
        last = std::min(printer.toPage() > 0 ? printer.toPage() : dives, dives) - 1;
        break;
    case QPrinter::AllPages:
        break;
    }
    QList<int> chosen;
    for (int i = std::max(first, 0); i <= last; ++i)
        chosen.append(i);
    return chosen;
}

} // namespace

void run(QWidget* parent, DataControl& data, bool metricUnits)
{
    ErrorReporter::guarded(parent, [&] {
        const qint64 currentRow = writePending(data);
        const DiveSnapshot snapshot = DiveSnapshot::read(data.DatabaseName());
        const int dives = int(snapshot.dives().size());
        if (dives == 0)
            throw RuntimeError(Err::NoCurrentRecord,
                               QStringLiteral("The logbook holds no dives to print."));
        // Stays -1 when the row is not in the snapshot; the dialog then offers no current page and
        // starts on all pages.
        int current = -1;
        for (int i = 0; i < dives && current < 0; ++i)
            if (snapshot.dives()[i].rowId == currentRow)
                current = i;

        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(PaperSize::forLocale(QLocale())),
                                          QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                          QPageLayout::Millimeter));
        if (!choosePrinter(parent, printer, dives, current >= 0))
            return;
        const QList<int> chosen = chosenDives(printer, dives, std::max(current, 0));
        if (chosen.isEmpty())
            return;
        LogbookPages::print(printer, snapshot, chosen, metricUnits);
    });
}

void setDialogForTesting(DialogStandIn dialog)
{
    standIn() = std::move(dialog);
}

} // namespace orvane::PrintCommand
