#pragma once

#include <QString>

namespace orvane::CountText {

// A count with the locale's digit grouping: "10,000".
QString number(qint64 value);

// "1 dive", "2 dives", "10,000 dives"
QString dives(qint64 count);

} // namespace orvane::CountText
