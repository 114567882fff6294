#pragma once

#include "frmOrvane.h"

#include <QPointer>
#include <QString>

namespace orvane {

// A notice a capability puts in the window's notice line and takes back when
// what it says is past, without taking away a notice that has replaced it
// meanwhile.
class OwnNotice
{
public:
    explicit OwnNotice(frmOrvane& window)
        : m_window(&window)
    {
    }

    void show(const QString& text)
    {
        if (!m_window)
            return;
        m_window->showNotice(text);
        m_shown = text;
    }

    void withdraw()
    {
        if (m_window && !m_shown.isEmpty() && m_window->notice() == m_shown)
            m_window->clearNotice();
        m_shown.clear();
    }

    bool isShown() const { return m_window && !m_shown.isEmpty() && m_window->notice() == m_shown; }

private:
    QPointer<frmOrvane> m_window;
    QString m_shown;
};

} // namespace orvane
