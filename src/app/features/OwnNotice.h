#pragma once

#include "FeatureHost.h"

#include <QWidget>

#include <QPointer>
#include <QString>

namespace orvane {

// A notice a capability puts in the window's notice line and takes back when
// what it says is past, without taking away a notice that has replaced it
// meanwhile.
class OwnNotice
{
public:
    explicit OwnNotice(FeatureHost& window)
        : m_widget(&window.widget())
        , m_window(&window)
    {
    }

    void show(const QString& text)
    {
        if (!m_widget)
            return;
        m_window->showNotice(text);
        m_shown = text;
    }

    void withdraw()
    {
        if (m_widget && !m_shown.isEmpty() && m_window->notice() == m_shown)
            m_window->clearNotice();
        m_shown.clear();
    }

    bool isShown() const { return m_widget && !m_shown.isEmpty() && m_window->notice() == m_shown; }

private:
    // The window may go first: its widget says whether it is still there.
    QPointer<QWidget> m_widget;
    FeatureHost* m_window;
    QString m_shown;
};

} // namespace orvane
