#include "FeatureCommands.h"

#include "AutomaticBackups.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "FeatureHost.h"
#include "LogbookLock.h"
#include "SafetyNotice.h"
#include "WhenIdle.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvane {

namespace {

// Watches the window's logbook on the window's behalf; the window may go
// first, and its widget says whether it is still there.
class WindowObserver : public LogbookObserver
{
public:
    explicit WindowObserver(FeatureHost& window)
        : m_window(&window.widget())
        , m_host(&window)
    {
    }

protected:
    QPointer<QWidget> m_window;
    FeatureHost* m_host;
};

// Tells the diver, once the window is up, that the logbook just opened can
// only be read here.
class ReadOnlyNotice : public WindowObserver
{
public:
    using WindowObserver::WindowObserver;

    void logbookOpened(const QString& path) override
    {
        QWidget* window = m_window;
        FeatureHost* host = m_host;
        if (!window || !host->records().isReadOnly())
            return;
        const QString text
            = QStringLiteral("\"%1\" is shown read-only: %2\n\nYou can read every dive, but "
                             "nothing can be changed here. Close it in the other Orvane and try "
                             "again, or open another logbook.")
                  .arg(QFileInfo(path).fileName(), host->records().readOnlyReason());
        QPointer<QWidget> target = window;
        QTimer::singleShot(0, window, [target, host, text] {
            if (!target)
                return;
            showSafetyNotice(
                target, text,
                {{QStringLiteral("Try again"),
                  [target, host] {
                      ErrorReporter::guarded(target, [host] { host->records().Refresh(); });
                  }},
                 {QStringLiteral("Open another file..."), [host] { host->openAnotherLogbook(); }}});
        });
    }
};

// Tells the diver, in the notice line, which of the window's fields the
// logbook's dive table lacks: those fields take no typing, so nothing typed
// is accepted and then lost.
class MissingFieldsNotice : public WindowObserver
{
public:
    using WindowObserver::WindowObserver;

    void logbookOpened(const QString& path) override
    {
        QWidget* window = m_window;
        FeatureHost* host = m_host;
        if (!window)
            return;
        const QStringList missing = host->records().missingBoundFields();
        if (missing.isEmpty())
            return;
        const QString text
            = QStringLiteral("The dive table of \"%1\" has no %2 %3: %4 cannot be typed in here.")
                  .arg(QFileInfo(path).fileName(),
                       missing.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
                       QStringLiteral("\"") + missing.join(QStringLiteral("\", \""))
                           + QStringLiteral("\""),
                       missing.size() == 1 ? QStringLiteral("that field")
                                           : QStringLiteral("those fields"));
        QPointer<QWidget> target = window;
        // After the start-up's own notice, which it joins.
        QTimer::singleShot(0, window, [target, host, text] {
            if (!target)
                return;
            const QString shown = host->notice();
            host->showNotice(shown.isEmpty() ? text : shown + QLatin1Char(' ') + text);
        });
    }
};

struct SafetyState : FeatureHost::State
{
    explicit SafetyState(FeatureHost& window)
        : data(window.records())
        , notice(window)
        , missingFields(window)
        , backups(data)
    {
        data.addObserver(&notice);
        data.addObserver(&missingFields);
    }
    ~SafetyState() override
    {
        data.removeObserver(&missingFields);
        data.removeObserver(&notice);
    }

    DataControl& data;
    ReadOnlyNotice notice;
    MissingFieldsNotice missingFields;
    AutomaticBackups backups;
};

} // namespace

void installLogbookSafety(FeatureHost& window)
{
    DataControl& data = window.records();
    data.setWriterLeaseSource(LogbookLock::source());

    auto state = std::make_unique<SafetyState>(window);
    QPointer<QWidget> target = &window.widget();
    // The copy reads the whole logbook: it waits until the window is up and
    // the diver leaves the program alone, so that the start never shares the
    // disk with it.
    auto* idle = new WhenIdle(&window.widget());
    state->backups.setStartGate(
        [idle](std::function<void()> start) { idle->run(std::move(start)); });
    state->backups.setFailureHandler([target](const QString& text) {
        // Comes from the backup's thread; the notice belongs to the window's.
        QMetaObject::invokeMethod(
            target.data(),
            [target, text] {
                if (target)
                    showSafetyNotice(target, text, {});
            },
            Qt::QueuedConnection);
    });
    window.keep(std::move(state));
}

} // namespace orvane
