/*
 * Runs each capability's install function once on the same window. The order also decides which
 * notices register first as observers of the logbook.
 */
#include "FeatureCommands.h"

namespace orvane {

void installFeatureCommands(FeatureHost& window)
{
    installImportExportCommands(window);
    installPrintCommands(window);
    installUndoDeleteCommands(window);
    installLogbookSafety(window);
    installDeleteNotice(window);
    installFirstDiveNotice(window);
    installDiveListCommands(window);
    installPublishCommands(window);
    installDiveDetailsCommands(window);
    installDiveMapCommands(window);
    installFolderImportCommand(window);
}

} // namespace orvane
