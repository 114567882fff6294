#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace orvane {

// Runs work once a window is up and the diver has left the program alone for
// a moment: after the window is first shown, when a short quiet spell passes
// with no key or mouse press in the program. Each press starts the spell
// again. Work handed over before the window is shown waits for it; work
// still waiting when the window goes is dropped.
class WhenIdle : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 1500;

    explicit WhenIdle(QWidget* window);

    // Replaces any work still waiting.
    void run(std::function<void()> work);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void armIfShown();

    QWidget* m_window;
    QTimer m_quiet;
    std::function<void()> m_work;
};

} // namespace orvane
