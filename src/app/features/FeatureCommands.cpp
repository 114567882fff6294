#include "FeatureCommands.h"

namespace orvane {

void installFeatureCommands(frmOrvane& window)
{
    installImportExportCommands(window);
    installPrintCommands(window);
    installUndoDeleteCommands(window);
    installDeleteNotice(window);
    installFirstDiveNotice(window);
    installDiveListCommands(window);
    installPublishCommands(window);
    installDiveDetailsCommands(window);
    installDiveMapCommands(window);
    installFolderImportCommand(window);
}

} // namespace orvane
