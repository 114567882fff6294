#include "MenuShortcutsFirst.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace orvane {

namespace {

// Whether a menu entry of the window, one that can run now, has this key as
// its shortcut.
bool isMenuShortcut(const QWidget* window, const QKeyEvent* key)
{
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (const QAction* action : actions) {
        if (!action->isEnabled() || !action->shortcuts().contains(pressed))
            continue;
        for (const QObject* user : action->associatedObjects()) {
            if (qobject_cast<const QMenu*>(user))
                return true;
        }
    }
    return false;
}

} // namespace

MenuShortcutsFirst::MenuShortcutsFirst(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool MenuShortcutsFirst::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window || !isMenuShortcut(m_window, key))
        return false;
    // Not accepted, and kept from the control: the shortcut goes to the menu.
    event->ignore();
    return true;
}

} // namespace orvane
