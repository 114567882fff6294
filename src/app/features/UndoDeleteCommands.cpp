/*
 * Adds the File entry that brings back a deleted dive, and keeps it enabled only while there is
 * something to undo. The window owns the undo store through its kept state; the menu entry and the
 * store's change handler both reach it by plain pointer.
 */
#include "FeatureCommands.h"

#include "DetailsUndo.h"
#include "ErrorReporter.h"
#include "FeatureHost.h"
#include "UndoStore.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

namespace orvane {

namespace {
struct UndoState : FeatureHost::State
{
    explicit UndoState(DataControl& data)
        : store(data)
    {
    }
    UndoStore store;
};
} // namespace

void installUndoDeleteCommands(FeatureHost& window)
{
    auto state = std::make_unique<UndoState>(window.records());
    // Taken before the move below; moving the unique_ptr leaves the store at the same address.
    UndoStore* undo = &state->store;
    // A deleted dive's details are kept and brought back with it.
    undo->setCompanion({DetailsUndo::keep, DetailsUndo::restore, DetailsUndo::dropForgotten});
    window.keep(std::move(state));

    QAction* action = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::UndoDelete,
                                          QStringLiteral("&Undo delete"));
    action->setObjectName(QStringLiteral("mnuUndoDelete"));
    // Turns null once the action is deleted, so a later change touches nothing.
    const QPointer<QAction> entry(action);
    undo->setChangedHandler([entry, undo] {
        if (entry)
            entry->setEnabled(undo->canUndo());
    });
    action->setEnabled(undo->canUndo());
    QWidget* parent = &window.widget();
    QObject::connect(action, &QAction::triggered, parent, [parent, undo] {
        ErrorReporter::guarded(parent, [undo] { undo->undoLastDelete(); });
    });
}

} // namespace orvane
