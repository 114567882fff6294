/*
 * Words counts of dives for display, with the singular as a separate translatable text and larger
 * numbers grouped by locale.
 */
#include "CountText.h"

#include <QCoreApplication>
#include <QLocale>

namespace orvane::CountText {

QString number(qint64 value)
{
    return QLocale().toString(qlonglong(value));
}

QString dives(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("CountText", "1 dive")
                      : QCoreApplication::translate("CountText", "%1 dives").arg(number(count));
}

} // namespace orvane::CountText
