#pragma once

class frmOrvane;

namespace orvane {

// One writer per logbook and automatic backups for the window's logbook:
// a logbook that another Orvane has open is shown read-only, with a notice
// that says so and offers another file; a logbook opened for writing is
// backed up in the background when a backup is due.
void installLogbookSafety(frmOrvane& window);

} // namespace orvane
