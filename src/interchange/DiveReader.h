#pragma once

#include "ImportedDive.h"

namespace orvane {

// Yields the dives of a file one at a time, so that memory stays bounded
// whatever the file's size. Errors (malformed file, no dive log) are
// RuntimeError with InterchangeErrors' numbers.
class DiveReader
{
public:
    virtual ~DiveReader() = default;

    // Reads the next dive; false at the end of the file.
    virtual bool next(ImportedDive* dive) = 0;
    // How far through the file, 0 to 1.
    virtual double progress() const = 0;
    // The kind of file, for messages ("UDDF", "CSV dive list", ...).
    virtual QString formatName() const = 0;
};

} // namespace orvane
