#pragma once

namespace orvane {

class FeatureHost;

// Adds the commands of the capabilities that live in their own folders to the
// main window's menus, each after the entries the window already has. The
// window keeps no capability of its own: each install function wires menu
// entries to windows and commands of its folder; where an entry stands is
// its FeatureHost::Place, not the order of the calls.
void installFeatureCommands(FeatureHost& window);

// File menu.
void installImportExportCommands(FeatureHost& window);
void installPrintCommands(FeatureHost& window);
void installUndoDeleteCommands(FeatureHost& window);
// Import from folder, last in the File menu.
void installFolderImportCommand(FeatureHost& window);
// One writer per logbook and automatic backups for the window's logbook: a
// logbook that another Orvane has open is shown read-only, with a notice that
// says so and offers another file; a logbook opened for writing is backed up
// in the background when a backup is due.
void installLogbookSafety(FeatureHost& window);
// Notice line: what Del. took and how to have it back; what to do in a
// logbook without dives.
void installDeleteNotice(FeatureHost& window);
void installFirstDiveNotice(FeatureHost& window);
// Tools menu.
void installDiveListCommands(FeatureHost& window);
void installPublishCommands(FeatureHost& window);
void installDiveDetailsCommands(FeatureHost& window);
void installDiveMapCommands(FeatureHost& window);

} // namespace orvane
