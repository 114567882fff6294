#pragma once

#include <QObject>

class QWidget;

namespace orvane {

// Lets the shortcuts of a window's menus win over the key bindings of the
// control that has the focus. On Linux a line edit, and the edit box of a
// drop-down, take Ctrl+A, Ctrl+E, Ctrl+D and the like as cursor movements
// before the menu sees them, so Ctrl+E would do nothing in a window whose
// focus starts in a text box. Owned by the window it serves.
class MenuShortcutsFirst : public QObject
{
public:
    explicit MenuShortcutsFirst(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace orvane
