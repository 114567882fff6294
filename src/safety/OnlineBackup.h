#pragma once

#include <QString>
#include <atomic>

namespace orvane {

// Copies a logbook that may be in use through SQLite's online backup API, on
// connections of its own, a few pages at a time: it pauses between steps and
// waits whenever the program's own writes hold the file, so it never keeps a
// diver waiting. The copy grows in "<target>.partial" and is renamed into
// place only when complete; a copy that is cancelled or fails leaves nothing.
// While it grows, "<target>.partial.lock" says that a live program makes it:
// a copy cut short by a crash or power loss leaves a partial whose lock can
// be taken, which removeIfStale() then clears away.
namespace OnlineBackup {

struct Pace
{
    int pagesPerStep = 256;
    int pauseMs = 2; // between steps
    int busyPauseMs = 50; // when the logbook is being written
};

enum class Outcome { Done, Cancelled, Failed };

Outcome copy(const QString& logbook, const QString& target, const std::atomic<bool>& cancel,
             QString* error, const Pace& pace = {});

// Removes a partial copy (with its journal) that no running program is
// making. Returns whether it was removed.
bool removeIfStale(const QString& partial);

} // namespace OnlineBackup
} // namespace orvane
