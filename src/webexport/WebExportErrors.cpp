/*
 * Builds, but does not throw, the error for exporting a web page while no record is current.
 */
#include "WebExportErrors.h"

namespace orvane {

RuntimeError noCurrentDiveError()
{
    return RuntimeError(Err::NoCurrentRecord,
                        QStringLiteral("No current record: move to a dive before generating "
                                       "its web page."));
}

} // namespace orvane
