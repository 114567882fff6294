#pragma once

#include "RuntimeError.h"

#include <QString>

namespace orvane {

// The numbered errors of import and export.
namespace InterchangeErrors {

constexpr int NotADiveLog = 3274; // a file not in a format we read
constexpr int Malformed = 3275; // broken XML or CSV
constexpr int CannotRead = 3043; // the file could not be opened or read
constexpr int CannotWrite = 3026; // the export could not be written

RuntimeError notADiveLog(const QString& path, const QString& detail = {});
RuntimeError malformed(const QString& what, qint64 line, qint64 column, const QString& detail);
// A file in a binary or structured format that breaks its own rules or its
// limits: "The FIT file is damaged: it ends inside a record at byte 812."
RuntimeError damaged(const QString& what, const QString& detail);
RuntimeError cannotRead(const QString& path, const QString& reason);
RuntimeError cannotWrite(const QString& path, const QString& reason);
// A database or archive of another program that is not the one `format`
// names (another program's, or a version we do not know).
RuntimeError notExpectedFile(const QString& path, const QString& format, const QString& detail);
// A database or archive of the right kind that is damaged or too large.
RuntimeError damagedFile(const QString& path, const QString& format, const QString& reason);

} // namespace InterchangeErrors
} // namespace orvane
