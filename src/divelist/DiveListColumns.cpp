#include "DiveListColumns.h"

namespace orvane::DiveListColumns {

const QStringList& fields()
{
    static const QStringList names = {
        QStringLiteral("Dive Number"), QStringLiteral("Date"),
        QStringLiteral("Site Name"),   QStringLiteral("Location"),
        QStringLiteral("Dive Buddy"),  QStringLiteral("Depth"),
        QStringLiteral("Time (TBT)"),  QStringLiteral("Water Temperature"),
    };
    return names;
}

FieldKind kindOf(int column)
{
    return FieldKinds::kindOf(fields().value(column));
}

QString header(int column, bool metric)
{
    const QString field = fields().value(column);
    // U+00BA, as the main window's unit labels spell it.
    if (field == QLatin1String("Depth"))
        return metric ? QStringLiteral("Depth (m)") : QStringLiteral("Depth (ft)");
    if (field == QLatin1String("Water Temperature"))
        return metric ? QStringLiteral("Water Temperature (\u00baC)")
                      : QStringLiteral("Water Temperature (\u00baF)");
    if (field == QLatin1String("Time (TBT)"))
        return QStringLiteral("Time (TBT) (min)");
    return field;
}

} // namespace orvane::DiveListColumns
