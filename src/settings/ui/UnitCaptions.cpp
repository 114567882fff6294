/*
 * Writes the unit captions into three labels and reads the choice back from the depth label, which
 * serves as the record of the units shown. The "M" that apply() writes must stay the exact text
 * that showsMetric() compares with.
 */
#include "UnitCaptions.h"

#include <QLabel>

namespace orvane::UnitCaptions {

namespace {
// The first character is U+00BA, as the captions have always been written.
const QString& celsius()
{
    static const QString text = QStringLiteral("\u00BA") + QLatin1Char('C');
    return text;
}
const QString& fahrenheit()
{
    static const QString text = QStringLiteral("\u00BA") + QLatin1Char('F');
    return text;
}
} // namespace

void apply(QLabel* lblDepth, QLabel* lblOutsideTemp, QLabel* lblWaterTemp, bool metric)
{
    lblDepth->setText(metric ? QStringLiteral("M") : QStringLiteral("Ft"));
    lblOutsideTemp->setText(metric ? celsius() : fahrenheit());
    lblWaterTemp->setText(metric ? celsius() : fahrenheit());
}

bool showsMetric(const QLabel* lblDepth)
{
    return lblDepth->text() == QLatin1String("M");
}

} // namespace orvane::UnitCaptions
