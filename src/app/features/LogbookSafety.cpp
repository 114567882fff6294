#include "LogbookSafety.h"

#include "AutomaticBackups.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "LogbookLock.h"
#include "SafetyNotice.h"
#include "WhenIdle.h"
#include "frmOrvane.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace orvane {

namespace {

// Watches the window's logbook on the window's behalf; the window may go first.
class WindowObserver : public LogbookObserver
{
public:
    explicit WindowObserver(frmOrvane& window)
        : m_window(&window)
    {
    }

protected:
    QPointer<frmOrvane> m_window;
};

// Tells the diver, once the window is up, that the logbook just opened can
// only be read here.
class ReadOnlyNotice : public WindowObserver
{
public:
    using WindowObserver::WindowObserver;

    void logbookOpened(const QString& path) override
    {
        frmOrvane* window = m_window;
        if (!window || !window->orvaneData().isReadOnly())
            return;
        const QString text
            = QStringLiteral("\"%1\" is shown read-only: %2\n\nYou can read every dive, but "
                             "nothing can be changed here. Close it in the other Orvane and try "
                             "again, or open another logbook.")
                  .arg(QFileInfo(path).fileName(), window->orvaneData().readOnlyReason());
        QPointer<frmOrvane> target = window;
        QTimer::singleShot(0, window, [target, text] {
            if (!target)
                return;
            showSafetyNotice(target, text,
                             {{QStringLiteral("Try again"),
                               [target] {
                                   ErrorReporter::guarded(
                                       target, [target] { target->orvaneData().Refresh(); });
                               }},
                              {QStringLiteral("Open another file..."),
                               [target] { target->mnuOpenFile_Click(2); }}});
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
        frmOrvane* window = m_window;
        if (!window)
            return;
        const QStringList missing = window->orvaneData().missingBoundFields();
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
        QPointer<frmOrvane> target = window;
        // After the start-up's own notice, which it joins.
        QTimer::singleShot(0, window, [target, text] {
            if (!target)
                return;
            const QString shown = target->notice();
            target->showNotice(shown.isEmpty() ? text : shown + QLatin1Char(' ') + text);
        });
    }
};

struct SafetyState
{
    explicit SafetyState(frmOrvane& window)
        : data(window.orvaneData())
        , notice(window)
        , missingFields(window)
        , backups(data)
    {
        data.addObserver(&notice);
        data.addObserver(&missingFields);
    }
    ~SafetyState()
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

void installLogbookSafety(frmOrvane& window)
{
    DataControl& data = window.orvaneData();
    data.setWriterLeaseSource(LogbookLock::source());

    auto state = std::make_shared<SafetyState>(window);
    QPointer<frmOrvane> target = &window;
    // The copy reads the whole logbook: it waits until the window is up and
    // the diver leaves the program alone, so that the start never shares the
    // disk with it.
    auto* idle = new WhenIdle(&window);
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
    window.keepFeatureState(state);
}

} // namespace orvane
