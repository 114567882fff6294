#include "FeatureCommands.h"

#include <QtGlobal>

namespace orvane {

void installImportExportCommands(frmOrvane& window)
{
    Q_UNUSED(window);
}

} // namespace orvane
