#pragma once

#include <QString>

namespace orvane {

// Looks for an ordinary file (not a folder, not hidden, not a device or other
// special file) by name, as a directory listing does: the last part of
// fileSpec may hold the wildcards * (any run of characters) and ? (any one
// character); a relative name is looked for in the current folder. Names
// starting with a dot count as hidden. Gives back the name of the first file
// found, in name order, or an empty text when there is none or fileSpec is
// not a valid search (empty, or wildcards in its folder part).
QString findOrdinaryFile(const QString& fileSpec);

} // namespace orvane
