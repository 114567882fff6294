#include "FeatureCommands.h"

#include <QtGlobal>

namespace orvane {

void installUndoDeleteCommands(frmOrvane& window)
{
    Q_UNUSED(window);
}

} // namespace orvane
