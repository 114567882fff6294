#include "LogbookSafety.h"

#include "AutomaticBackups.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "LogbookLock.h"
#include "SafetyNotice.h"
#include "frmOrvane.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace orvane {

namespace {

// Tells the diver, once the window is up, that the logbook just opened can
// only be read here.
class ReadOnlyNotice : public LogbookObserver
{
public:
    explicit ReadOnlyNotice(frmOrvane& window)
        : m_window(&window)
    {
    }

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

private:
    QPointer<frmOrvane> m_window;
};

struct SafetyState
{
    explicit SafetyState(frmOrvane& window)
        : data(window.orvaneData())
        , notice(window)
        , backups(data)
    {
        data.addObserver(&notice);
    }
    ~SafetyState() { data.removeObserver(&notice); }

    DataControl& data;
    ReadOnlyNotice notice;
    AutomaticBackups backups;
};

} // namespace

void installLogbookSafety(frmOrvane& window)
{
    DataControl& data = window.orvaneData();
    data.setWriterLeaseSource(LogbookLock::source());

    auto state = std::make_shared<SafetyState>(window);
    QPointer<frmOrvane> target = &window;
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
