#pragma once

namespace orvane {

// How long each step of the program's start takes, for the start-up
// benchmark. With the logging category "orvane.startup" enabled, each step
// logs "<step> <wall ms> <processor ms>" (every thread) since the step
// before; otherwise a step costs one check of the category.
namespace StartupSteps {

// The clocks start now.
void begin();
// The step just ended.
void done(const char* step);

// From now on the steps are only noted, and logged by report(): the
// start-up benchmark measures the start, not the formatting of its log.
void collect();
// Logs the steps noted since collect(), and forgets them.
void report();

} // namespace StartupSteps
} // namespace orvane
