/*
 * Holds one piece of work until a one-shot timer runs out undisturbed. An application-wide event
 * filter starts the timer when the window shows and restarts it on input: a press 1000 ms into the
 * spell puts the work off to 2500 ms.
 */
#include "WhenIdle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace orvane {

WhenIdle::WhenIdle(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        auto work = std::move(m_work);
        // Cleared before the call, so the work may itself hand over new work through run().
        m_work = nullptr;
        QCoreApplication::instance()->removeEventFilter(this);
        if (work)
            work();
    });
}

void WhenIdle::run(std::function<void()> work)
{
    m_work = std::move(work);
    // The window's show and the diver's presses, wherever they land.
    QCoreApplication::instance()->installEventFilter(this);
    armIfShown();
}

void WhenIdle::armIfShown()
{
    if (m_work && m_window->isVisible())
        m_quiet.start();
}

bool WhenIdle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == m_window)
            armIfShown();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Input before the window is shown must not start the spell.
        if (m_quiet.isActive())
            m_quiet.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
