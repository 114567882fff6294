/*
 * Leads the user through a publish from the window: pending edits are stored, the publisher works
 * out its plan, the user confirms it, the pages are written behind a progress dialog and the
 * result is shown. The publisher reads the logbook from its file, so storing the edits has to come
 * first. Problems travel as exceptions to the one guarded call in run().
 */
#include "PublishCommand.h"

#include "DataControl.h"
#include "ErrorReporter.h"
#include "LogbookPublisher.h"
#include "ProgramFolder.h"
#include "WebExportErrors.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>

namespace orvane::PublishCommand {

namespace {

// One shared set of replacements for the message boxes, looked up anew at each prompt, so a change
// takes effect at the next one.
Prompts& testPrompts()
{
    static Prompts prompts;
    return prompts;
}

// Closing the box without choosing Yes counts as a refusal.
bool confirmed(QWidget* parent, const QString& question)
{
    if (testPrompts().confirm)
        return testPrompts().confirm(question);
    return QMessageBox::question(parent, QStringLiteral("Publish logbook"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void inform(QWidget* parent, const QString& message)
{
    if (testPrompts().inform)
        return testPrompts().inform(message);
    QMessageBox::information(parent, QStringLiteral("Publish logbook"), message);
}

// What the window shows but has not written yet goes into the file first, so
// the site shows the dives as the diver sees them. The cursor stays.
void writePending(DataControl& data)
{
    Recordset& set = data.recordset();
    // A row id of 0 stands for no current row, and then there is nothing to move to.
    if (const qint64 current = set.currentRowId())
        set.MoveTo(current);
}

// The second paragraph appears only when the plan differs from writing every dive. With 120 dives,
// 3 to write and 1 to remove it is added; with 120 to write and none to remove the question stands
// alone.
QString question(const LogbookPublisher& publisher, const QString& folder)
{
    QString text = QStringLiteral("Publish all %1 dives as web pages into the folder \"%2\"?")
                       .arg(publisher.diveCount())
                       .arg(QDir::toNativeSeparators(folder));
    if (publisher.pagesToWrite() < publisher.diveCount() || publisher.pagesToRemove() > 0)
        text += QStringLiteral("\n\n%1 pages need writing, %2 pages of deleted dives will be "
                               "removed; the others are up to date.")
                    .arg(publisher.pagesToWrite())
                    .arg(publisher.pagesToRemove());
    return text;
}

void writePages(QWidget* parent, LogbookPublisher& publisher)
{
    QProgressDialog progress(QStringLiteral("Writing the dives' pages..."),
                             QStringLiteral("&Cancel"), 0, publisher.pagesToWrite(), parent);
    progress.setWindowTitle(QStringLiteral("Publish logbook"));
    progress.setWindowModality(Qt::WindowModal);
    // In milliseconds: a publish expected to be quicker than this shows no dialog.
    progress.setMinimumDuration(300);

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // The signals are connected before setFuture(), so that nothing the future reports early is
    // missed.
    QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &progress,
                     &QProgressDialog::setValue);
    // Cancelling only raises the publisher's flag. The loop below still waits for the finished
    // signal, because pages being written must end before finish() may run.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&publisher] { publisher.stop(); });
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(publisher.start());
    // Once finished has been signalled, its quit() has gone to a loop that was not running, and
    // exec() would wait for a signal that does not come again.
    if (!watcher.isFinished())
        loop.exec();
}

QString outcome(const PublishResult& result, const QString& folder)
{
    return QStringLiteral("%1 dives published into \"%2\": %3 pages written, %4 up to date, %5 "
                          "removed. The site begins at index.html.")
        .arg(result.dives)
        .arg(QDir::toNativeSeparators(folder))
        .arg(result.written)
        .arg(result.unchanged)
        .arg(result.removed);
}

// No failed page does not mean no problem: other causes, listed in errors, get the general opening
// sentence instead of a count.
QString failure(const PublishResult& result)
{
    QString text = result.failed > 0
        ? QStringLiteral("%1 pages could not be written; the index links only the pages that "
                         "exist.")
              .arg(result.failed)
        : QStringLiteral("Publishing did not complete; the index links only the pages that "
                         "exist.");
    return text + QStringLiteral("\n\n") + result.errors.join(QLatin1Char('\n'));
}

} // namespace

void run(QWidget* parent, DataControl& data, const QString& htmlPath, bool metricUnits)
{
    ErrorReporter::guarded(parent, [&] {
        writePending(data);
        PublishRequest request;
        request.logbookPath = data.DatabaseName();
        request.programFolder = ProgramFolder::path();
        request.outputFolder = htmlPath;
        request.today = QDate::currentDate();
        request.metricUnits = metricUnits;
        // Building the publisher already works out the plan, which gives the question its numbers;
        // no page is written until writePages().
        LogbookPublisher publisher(request);
        if (!confirmed(parent, question(publisher, htmlPath)))
            return;
        writePages(parent, publisher);
        // Needed after a cancel as well, since the index and the manifest are written here.
        const PublishResult result = publisher.finish();
        // Tested before stopped, because a publish given up after a file error has stopped set
        // too. With the order reversed, that error would be taken for a cancel and pass in
        // silence.
        if (!result.errors.isEmpty())
            throw RuntimeError(WebErr::FileAccess, failure(result));
        if (result.stopped)
            return; // cancelled by the diver, who knows
        inform(parent, outcome(result, htmlPath));
    });
}

// Replaces both prompts at once; an empty member brings its message box back.
void setPromptsForTesting(Prompts prompts)
{
    testPrompts() = std::move(prompts);
}

} // namespace orvane::PublishCommand
