#include "FeatureCommands.h"

#include <QtGlobal>

namespace orvane {

void installPrintCommands(frmOrvane& window)
{
    Q_UNUSED(window);
}

} // namespace orvane
