#pragma once

#include "FieldKinds.h"

#include <QString>
#include <QStringList>

namespace orvane::DiveListColumns {

// The fields the list shows, in column order.
const QStringList& fields();
inline int count()
{
    return int(fields().size());
}
FieldKind kindOf(int column);

// The header of a column, with the units the main window shows:
// "Depth (m)", "Water Temperature (ºF)", "Time (TBT) (min)".
QString header(int column, bool metric);

} // namespace orvane::DiveListColumns
