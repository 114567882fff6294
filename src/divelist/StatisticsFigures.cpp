#include "StatisticsFigures.h"

#include "CountText.h"
#include "FieldKinds.h"
#include "StatisticsQueries.h"
#include "StoredValues.h"

#include <QCoreApplication>

namespace orvane::StatisticsFigures {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("StatisticsFigures", text);
}

QString number(double value)
{
    return FieldKinds::toDisplayText(FieldKind::Number, value);
}

QString hoursAndMinutes(double minutes)
{
    const qint64 whole = qRound64(minutes);
    return tr("%1 h %2 min").arg(CountText::number(whole / 60)).arg(whole % 60);
}

// "42.5 m: dive 118, 12/03/2019, Blue Hole"
QString recordText(const LogbookStatistics::Dive& dive, const QString& unit)
{
    if (!dive.found)
        return tr("none");
    QStringList where;
    const QString diveNumber = FieldKinds::toDisplayText(
        FieldKind::Number, StoredValues::toFieldValue(FieldKind::Number, dive.number));
    if (!diveNumber.isEmpty())
        where << tr("dive %1").arg(diveNumber);
    const QString date = FieldKinds::toDisplayText(
        FieldKind::Date, StoredValues::toFieldValue(FieldKind::Date, dive.date));
    if (!date.isEmpty())
        where << date;
    if (!dive.site.trimmed().isEmpty())
        where << dive.site.trimmed();
    const QString value = number(dive.value) + QLatin1Char(' ') + unit;
    return where.isEmpty() ? value
                           : value + QStringLiteral(": ") + where.join(QStringLiteral(", "));
}

QString lacking(qint64 count, const QString& what)
{
    if (count <= 0)
        return QString();
    return tr("%1 lacked %2").arg(CountText::dives(count), what);
}

} // namespace

QStringList lines(const LogbookStatistics& stats, bool metric)
{
    const QString depthUnit = metric ? QStringLiteral("m") : QStringLiteral("ft");
    const QString temperatureUnit = metric ? QStringLiteral("\u00baC") : QStringLiteral("\u00baF");
    QStringList lines;
    lines << tr("Dives: %1").arg(CountText::number(stats.dives));
    lines << tr("Total bottom time: %1").arg(hoursAndMinutes(stats.bottomMinutes));
    lines << tr("Deepest dive: %1").arg(recordText(stats.deepest, depthUnit));
    lines << tr("Longest dive: %1").arg(recordText(stats.longest, tr("min")));
    lines << tr("Coldest water: %1").arg(recordText(stats.coldest, temperatureUnit));
    for (const QString& note : {lacking(stats.lackingTime, tr("a bottom time")),
                                lacking(stats.lackingDepth, tr("a depth")),
                                lacking(stats.lackingWaterTemperature, tr("a water temperature")),
                                lacking(stats.lackingDate, tr("a date"))}) {
        if (!note.isEmpty())
            lines << note;
    }
    return lines;
}

} // namespace orvane::StatisticsFigures
