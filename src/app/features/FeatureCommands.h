#pragma once

class frmOrvane;

namespace orvane {

// Adds the commands of the capabilities that live in their own folders to the
// main window's menus, each after the entries the window already has. The
// window keeps no capability of its own: each install function wires menu
// entries to windows and commands of its folder.
void installFeatureCommands(frmOrvane& window);

// File menu, in this order.
void installImportExportCommands(frmOrvane& window);
// Last in the File menu.
void installFolderImportCommand(frmOrvane& window);
void installPrintCommands(frmOrvane& window);
void installUndoDeleteCommands(frmOrvane& window);
// Notice line: what Del. took and how to have it back; what to do in a
// logbook without dives.
void installDeleteNotice(frmOrvane& window);
void installFirstDiveNotice(frmOrvane& window);
// Tools menu, in this order.
void installDiveListCommands(frmOrvane& window);
void installPublishCommands(frmOrvane& window);
void installDiveDetailsCommands(frmOrvane& window);
void installDiveMapCommands(frmOrvane& window);

} // namespace orvane
