#pragma once

#include <QString>

namespace orvane {

// A copy of a logbook made by SQLite itself, so it is whole and consistent
// whoever else has the file open and whatever journal the file keeps.
namespace LogbookCopy {

// Copies the logbook `from` to `to`, replacing any file there. The copy is
// written beside `to` and renamed into place once complete; side files left
// there by an earlier logbook of that name are removed first so that SQLite
// never replays them onto the copy. Throws RuntimeError naming the file and
// the cause (3026 for a full disk, 76 for a missing folder, 75 otherwise,
// the store's numbers for a source that is no logbook); `to` is then as it
// was and nothing of the attempt is left beside it.
void copy(const QString& from, const QString& to);

} // namespace LogbookCopy
} // namespace orvane
