#include "ImportedDive.h"

#include "ValueText.h"

namespace orvane {

QString ImportedDive::label() const
{
    if (number)
        return ValueText::shortest(*number);
    return QStringLiteral("%1 in the file").arg(ordinal);
}

} // namespace orvane
