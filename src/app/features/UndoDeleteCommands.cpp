#include "FeatureCommands.h"

#include "DetailsUndo.h"
#include "ErrorReporter.h"
#include "LogbookSafety.h"
#include "UndoStore.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace orvane {

void installUndoDeleteCommands(frmOrvane& window)
{
    auto undo = std::make_shared<UndoStore>(window.orvaneData());
    // A deleted dive's details are kept and brought back with it.
    undo->setCompanion({DetailsUndo::keep, DetailsUndo::restore, DetailsUndo::dropForgotten});
    window.keepFeatureState(undo);

    QAction* action = window.fileMenu()->addAction(QStringLiteral("&Undo delete"));
    action->setObjectName(QStringLiteral("mnuUndoDelete"));
    const QPointer<QAction> entry(action);
    undo->setChangedHandler([entry, store = undo.get()] {
        if (entry)
            entry->setEnabled(store->canUndo());
    });
    action->setEnabled(undo->canUndo());
    QObject::connect(action, &QAction::triggered, &window, [&window, store = undo.get()] {
        ErrorReporter::guarded(&window, [store] { store->undoLastDelete(); });
    });

    installLogbookSafety(window);
}

} // namespace orvane
