#pragma once

#include "DiveReader.h"
#include "LogbookUnits.h"

#include <QString>
#include <memory>

class QIODevice;

namespace orvane {

// Opens a dive log for import, whatever its kind: the kind is told by the
// content (see DiveFormats), not by the name. Throws RuntimeError when the
// file cannot be read or is no dive log.
namespace DiveFiles {

std::unique_ptr<DiveReader> openForImport(const QString& path, const LogbookUnits& units);
// The same over a device the caller keeps open while reading.
std::unique_ptr<DiveReader> readerFor(QIODevice* device, const QString& path,
                                      const LogbookUnits& units);

// Whether a file lying in a folder being imported is one to import: a
// format that folder imports take recognises it.
bool isDiveFile(const QString& path);

} // namespace DiveFiles
} // namespace orvane
