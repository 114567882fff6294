/*
 * Takes the diver through publishing the whole logbook. run() goes in a fixed order: write pending
 * changes, read the template and the dives, ask, write the pages, write the index, report. The
 * slow steps run on a thread pool while a local event loop keeps the window drawing, and each wait
 * ends before the next step uses the result. Failures arrive either as exceptions or in the
 * result's errors, which run() turns into an exception too.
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
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace orvane::PublishCommand {

namespace {

// One set of hooks for the whole process. Both functions are empty unless a PromptsForTesting has
// filled them, and then confirmed() and inform() open no message box.
Prompts& testPrompts()
{
    static Prompts prompts;
    return prompts;
}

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
    // A move to the row the cursor already stands on: the record set writes what is pending before
    // it looks the row up, then shows it again as stored.
    if (const qint64 current = set.currentRowId())
        set.MoveTo(current);
}

// "1 page", "10,000 pages": the count in the diver's locale.
QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(QLocale().toString(count),
                                       QString::fromLatin1(count == 1 ? one : many));
}

QString pages(int count)
{
    return counted(count, "page", "pages");
}

QString question(const LogbookPublisher& publisher, const QString& folder)
{
    QString text = QStringLiteral("Publish all %1 as web pages into the folder \"%2\"?")
                       .arg(counted(publisher.diveCount(), "dive", "dives"),
                            QDir::toNativeSeparators(folder));
    // Left out when every dive is to be written and nothing removed, as the first sentence then
    // says it all. With 120 dives, 3 to write and none to remove, the text adds "3 pages to write,
    // 0 pages of deleted dives to remove".
    if (publisher.pagesToWrite() < publisher.diveCount() || publisher.pagesToRemove() > 0)
        text += QStringLiteral("\n\n%1 to write, %2 of deleted dives to remove; the others are "
                               "up to date.")
                    .arg(pages(publisher.pagesToWrite()), pages(publisher.pagesToRemove()));
    return text;
}

// Runs work on the pool while the window's thread goes on drawing, behind a
// progress dialog that keeps the window itself from input. An exception of
// the work is thrown here, on the window's thread.
void whileWorking(QThreadPool& pool, const std::function<void()>& work)
{
    std::exception_ptr failure;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so even very short work cannot finish unnoticed.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    // The lambda refers to locals of this function, which is sound only because the function waits
    // for the work to end before it returns.
    watcher.setFuture(QtConcurrent::run(&pool, [&work, &failure] {
        try {
            work();
        } catch (...) {
            // Carried over by hand so that the exception keeps its type; QtConcurrent would wrap
            // one not derived from QException in a QUnhandledException.
            failure = std::current_exception();
        }
    }));
    if (!watcher.isFinished())
        loop.exec();
    // Read only after the work has ended, so the two threads need no lock for it.
    if (failure)
        std::rethrow_exception(failure);
}

void configure(QProgressDialog& progress, const QString& label)
{
    progress.setWindowTitle(QStringLiteral("Publish logbook"));
    progress.setLabelText(label);
    progress.setCancelButtonText(QStringLiteral("&Cancel"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Without these two the dialog would reset and hide itself on reaching its maximum, while the
    // index still has to be written.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0); // shows it once the work has taken its minimum duration
}

// The pages, then the index and the manifest, all off the window's thread.
PublishResult writeSite(QWidget* parent, QThreadPool& pool, LogbookPublisher& publisher)
{
    QProgressDialog progress(parent);
    // With no page to write the range is 0 to 0, which Qt shows as a busy bar.
    progress.setRange(0, publisher.pagesToWrite());
    configure(progress, QStringLiteral("Writing the dives' pages..."));

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &progress,
                     [&progress](int done) {
                         if (!progress.wasCanceled()) // a cancelled dialog stays closed
                             progress.setValue(done);
                     });
    // Cancelling only asks the publisher to stop. The loop below runs on until the future has
    // finished, so finish() is not started while the wait is still going on.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&publisher] { publisher.stop(); });
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(publisher.start(pool));
    if (!watcher.isFinished())
        loop.exec();

    progress.setLabelText(QStringLiteral("Writing the index..."));
    PublishResult result;
    // Runs after a cancel as well, so the result still tells how many pages were written.
    whileWorking(pool, [&] { result = publisher.finish(); });
    return result;
}

QString outcome(const PublishResult& result, const QString& folder)
{
    return QStringLiteral("%1 published into \"%2\": %3 written, %4 up to date, %5 "
                          "removed. The site begins at index.html.")
        .arg(counted(result.dives, "dive", "dives"), QDir::toNativeSeparators(folder),
             pages(result.written), QLocale().toString(result.unchanged),
             QLocale().toString(result.removed));
}

QString cancelled(const PublishResult& result, int toWrite)
{
    // With 12 pages to write and 5 written, this tells of 5 written and 7 not written.
    return QStringLiteral("Publishing was cancelled: %1 written, %2 not written this time. The "
                          "index links only the pages that exist; publish again to write the "
                          "rest.")
        .arg(pages(result.written), pages(toWrite - result.written));
}

QString failure(const PublishResult& result)
{
    // Errors can come without a failed page; the second wording then avoids saying that "0 pages"
    // could not be written.
    QString text = result.failed > 0
        ? QStringLiteral("%1 could not be written (%2 written); the index links only the pages "
                         "that exist.")
              .arg(pages(result.failed), pages(result.written))
        : QStringLiteral("Publishing did not complete (%1 written); the index links only the "
                         "pages that exist.")
              .arg(pages(result.written));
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

        // A pool of this call's own. Its destructor waits for its tasks, so none of them runs on
        // after the call.
        QThreadPool pool;
        // Filled on a pool thread inside the block below, but needed after that block has closed
        // its dialog.
        std::unique_ptr<LogbookPublisher> publisher;
        {
            // A large template or logbook takes a while to read.
            QProgressDialog progress(parent);
            // An empty range gives a busy bar, as the length of the reading is not known.
            progress.setRange(0, 0);
            configure(progress, QStringLiteral("Reading the template and the dives..."));
            whileWorking(pool, [&] { publisher = std::make_unique<LogbookPublisher>(request); });
            // A cancel does not interrupt the reading; it takes effect here, once the publisher
            // has been built.
            if (progress.wasCanceled()) {
                inform(parent,
                       QStringLiteral("Publishing was cancelled before any page was "
                                      "written."));
                return;
            }
        }
        // Asked only now because the counts in the question come from the publisher.
        if (!confirmed(parent, question(*publisher, htmlPath)))
            return;
        const PublishResult result = writeSite(parent, pool, *publisher);
        // Errors are looked at before the stop, so a cancelled publish that also had errors is
        // reported as a failure.
        if (!result.errors.isEmpty())
            throw RuntimeError(WebErr::FileAccess, failure(result));
        inform(parent,
               result.stopped ? cancelled(result, publisher->pagesToWrite())
                              : outcome(result, htmlPath));
    });
}

PromptsForTesting::PromptsForTesting(Prompts prompts)
    : ScopedTestHook(testPrompts(), std::move(prompts))
{
}

} // namespace orvane::PublishCommand
