#include "FeatureCommands.h"

#include <QtGlobal>

namespace orvane {

void installDiveListCommands(frmOrvane& window)
{
    Q_UNUSED(window);
}

} // namespace orvane
