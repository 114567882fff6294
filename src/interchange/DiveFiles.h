#pragma once

#include "DiveReader.h"
#include "LogbookUnits.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace orvane {

// Opens a dive log for import, whatever its kind: the kind is told by the
// content (the root element of XML, the header line of CSV), not by the
// name. Throws RuntimeError when the file cannot be read or is no dive log.
namespace DiveFiles {

enum class Format { Uddf, DivelogXml, Csv, Unknown };

// The format of a file from its first bytes.
Format detect(const QByteArray& head);

std::unique_ptr<DiveReader> openForImport(const QString& path, const LogbookUnits& units);
// The same over a device the caller keeps open while reading.
std::unique_ptr<DiveReader> readerFor(QIODevice* device, const QString& path,
                                      const LogbookUnits& units);

} // namespace DiveFiles
} // namespace orvane
