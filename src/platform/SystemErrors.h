#pragma once

#include "Registry.h"

#include <QString>

namespace orvane {

constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INVALID_NAME = 123;

// Why writing into a folder failed, as a system error code: 112 when its
// disk is full, 5 when the folder (or its file system) may not be written,
// 3 when it does not exist, else 29. savedErrno is the errno of the failed
// call when known (0 otherwise); the folder is examined as well, since Qt
// does not always keep errno.
LONG writeFailureCause(const QString& folder, int savedErrno = 0);

// The system's text for an error code, e.g. "Access is denied." for 5.
QString systemErrorText(LONG code);

} // namespace orvane
