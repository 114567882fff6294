#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace orvane {

// The order of day, month and year in dates such as "10/1/13".
enum class DateOrder { Ymd, Dmy, Mdy };

namespace DateOrders {

// "day/month/year", as the import dialog offers it.
QString name(DateOrder order);
// The order of the system's own short date format.
DateOrder ofLocale();

} // namespace DateOrders

// A date as the file writes it and as it will be read.
struct DatePreview
{
    int ordinal = 0; // the dive's place in the file, from 1
    QString written;
    QDate read;
};

} // namespace orvane
