#pragma once

#include "RuntimeError.h"

namespace orvane {

// Error numbers of the web export beyond the shared ones.
namespace WebErr {
constexpr int InvalidArgument = 5; // a template without one of its placeholders
constexpr int FileAccess = 75; // a file that cannot be read, written or deleted
constexpr int FileAlreadyExists = 58; // a file of the diver's where one would be written
constexpr int NoWebFolder = Err::PathNotFound;
} // namespace WebErr

// The error for Generate HTML while no dive is current (before the first or
// after the last one).
RuntimeError noCurrentDiveError();

} // namespace orvane
