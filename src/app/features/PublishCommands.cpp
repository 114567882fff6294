#include "FeatureCommands.h"

#include <QtGlobal>

namespace orvane {

void installPublishCommands(frmOrvane& window)
{
    Q_UNUSED(window);
}

} // namespace orvane
