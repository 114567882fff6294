#include "FeatureCommands.h"

#include "DataControl.h"
#include "FeatureHost.h"
#include "LogbookObserver.h"
#include "OwnNotice.h"
#include "RuntimeError.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvane {

namespace {

// A logbook without dives shows empty boxes that take no typing; the notice
// line says why and what to press, until the first dive is there.
class FirstDiveNotice : public LogbookObserver, public FeatureHost::State
{
public:
    explicit FirstDiveNotice(FeatureHost& window)
        : m_window(&window.widget())
        , m_host(window)
        , m_data(window.records())
        , m_notice(window)
    {
        m_data.addObserver(this);
    }
    ~FirstDiveNotice() override
    {
        if (m_dataAlive)
            m_data.removeObserver(this);
    }

    void logbookOpened(const QString&) override
    {
        m_notice.withdraw();
        // Once the command that opened the logbook is through: Open clears
        // the notice line when it succeeds.
        QTimer::singleShot(0, m_window, [this] { showWhenEmpty(); });
    }
    void logbookClosed() override { m_notice.withdraw(); }
    void rowWritten(qint64) override { m_notice.withdraw(); }
    void dataControlDestroyed() override { m_dataAlive = false; }

private:
    void showWhenEmpty()
    {
        if (!m_window || !m_dataAlive || !m_data.isOpen() || !m_host.notice().isEmpty())
            return;
        try {
            // A dive on show is a dive: the table is asked only when none is.
            if (m_data.recordset().currentRowId() != 0 || m_data.recordset().hasRows())
                return;
        } catch (const RuntimeError&) {
            return;
        }
        m_notice.show(QObject::tr("This logbook has no dives yet. Press \">\" to log your "
                                  "first dive."));
    }

    QPointer<QWidget> m_window;
    FeatureHost& m_host;
    DataControl& m_data;
    bool m_dataAlive = true;
    OwnNotice m_notice;
};

} // namespace

void installFirstDiveNotice(FeatureHost& window)
{
    window.keep(std::make_unique<FirstDiveNotice>(window));
}

} // namespace orvane
