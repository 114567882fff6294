/*
 * Names the date orders and finds the system's own by comparing where year, month and day first
 * stand in its short format.
 */
#include "DateOrder.h"

#include <QLocale>

namespace orvane::DateOrders {

QString name(DateOrder order)
{
    switch (order) {
    case DateOrder::Ymd:
        return QStringLiteral("year/month/day");
    case DateOrder::Dmy:
        return QStringLiteral("day/month/year");
    case DateOrder::Mdy:
        return QStringLiteral("month/day/year");
    }
    return QString();
}

DateOrder ofLocale()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat).toLower();
    const qsizetype y = format.indexOf(u'y');
    const qsizetype m = format.indexOf(u'm');
    const qsizetype d = format.indexOf(u'd');
    if (y >= 0 && y < m && y < d)
        return DateOrder::Ymd;
    // "M/d/yy" has m at 0 and d at 2, giving Mdy; "dd.MM.yy" gives Dmy.
    return m >= 0 && m < d ? DateOrder::Mdy : DateOrder::Dmy;
}

} // namespace orvane::DateOrders
