#pragma once

#include <QString>

namespace orvane::LogbookIdentity {

// The logbook's path with links and "." resolved, so that two ways of naming
// one file name one logbook; the absolute path of a file that does not exist.
QString canonicalPath(const QString& path);

// A name for things kept about a logbook elsewhere (its lock, its list of
// backups): the SHA-1 of its canonical path, in hex.
QString key(const QString& path);

// A name for the file itself, whatever path reaches it: its device and inode
// number, so that a hard link or a bind-mounted folder names the same file.
// The path's key when the file does not exist.
QString fileKey(const QString& path);

} // namespace orvane::LogbookIdentity
