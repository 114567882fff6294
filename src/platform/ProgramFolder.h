#pragma once

#include "ScopedTestHook.h"

#include <QString>

namespace orvane {

// The folder that holds the program file, without a trailing slash. The
// logbook, the background picture and the web template ship beside it.
namespace ProgramFolder {
QString path();
// Tests point the program at a folder of their own.
class PathForTesting : public ScopedTestHook<QString>
{
public:
    explicit PathForTesting(const QString& folder);
};
} // namespace ProgramFolder

} // namespace orvane
