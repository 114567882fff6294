#pragma once

#include <QString>

namespace orvane {

// Whole-file copies that never leave a half-written destination: the copy is
// written beside the destination and renamed into place when complete.
namespace FileCopy {

constexpr int ErrFileNotFound = 53;
constexpr int ErrFileAccess = 75;
constexpr int ErrPathNotFound = 76;

// Whether both paths name the same existing file (links followed).
bool sameFile(const QString& first, const QString& second);

// Copies `from` to `to`, replacing any file there. Throws RuntimeError when
// the source cannot be read or the destination cannot be written; the
// destination is then as it was.
void copyWhole(const QString& from, const QString& to);

} // namespace FileCopy
} // namespace orvane
