#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::LogbookFingerprint {

// What tells one state of a logbook file from another without reading its
// dives: the file's size and time of change, SQLite's change counter in its
// header (raised by every commit in the rollback journal) and the size and
// time of a write-ahead log beside it. A cache made from the logbook keeps
// the fingerprint it was made at; a different one means the logbook changed,
// here or in another program, since.
QByteArray of(const QString& logbookPath);

} // namespace orvane::LogbookFingerprint
