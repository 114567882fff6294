/*
 * Paints the statistics into one image from top to bottom: a strip of text lines, then two bar
 * chart panels of equal height. render() turns the years and the depth bins into lists of bars,
 * and drawPanel() scales each list to its own value axis, so bar heights cannot be compared
 * between panels. The image size and the places of the three areas come from the same constants.
 * Each drawing helper saves and restores the painter, so that its font, pen and clipping do not
 * reach the next one.
 */
#include "StatisticsCharts.h"

#include "StatisticsFigures.h"
#include "StatisticsQueries.h"

#include <QLocale>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace orvane::StatisticsCharts {

namespace {

constexpr int Width = 800;
constexpr int PanelHeight = 300;
// The totals above the charts: the first five figures on the left, what some
// dives lack on the right, so that a copied or saved picture says them too.
constexpr int TotalsHeight = 110;
// Must match the number of figures StatisticsFigures::lines() puts before its notes, or a figure
// slips into the column of the notes.
constexpr int TotalsLinesPerColumn = 5;
constexpr int TotalsFontPixels = 13;
const QColor DiveColour(30, 110, 180);
const QColor HourColour(240, 150, 40);
const QColor DepthColour(40, 150, 120);

// One slot on the horizontal axis: its label and the bars standing side by side in it.
struct Bar
{
    QString label;
    QVector<double> values; // one per series
};

// A step for the value axis that gives about five lines.
double niceStep(double top)
{
    // The logarithm below has no finite value for zero, which is the top of an empty or all-zero
    // chart.
    if (top <= 0)
        return 1;
    const double raw = top / 5;
    // The power of ten at or below the raw step. A top of 130 gives raw 26 and magnitude 10; 1 and
    // 2 are too small, 5 fits, so the step is 50 and the lines stand at 0, 50, 100 and 150.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * magnitude)
            return m * magnitude;
    }
    // Catches a raw step that rounding in log10 and pow left just above ten magnitudes.
    return 10 * magnitude;
}

// Draws one chart inside area. The order of each bar's values must be that of series, which gives
// the names and colours.
void drawPanel(QPainter& p, const QRect& area, const QString& title, const QList<Bar>& bars,
               const QList<QPair<QString, QColor>>& series)
{
    p.save();
    p.setClipRect(area);
    p.setPen(Qt::black);
    QFont titleFont = p.font();
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.drawText(area.adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop, title);
    // The default font is set before anything is measured, so that margins, legend and labels are
    // laid out in the font they are drawn with.
    p.setFont(QFont());

    const QFontMetrics metrics(p.font());
    // Leaves room on the left for the axis numbers, above for title and legend, and below for the
    // bar labels.
    const QRect plot = area.adjusted(56, 28 + metrics.height(), -16, -2 * metrics.height() - 8);

    // Legend under the title.
    int x = plot.left();
    for (const auto& [name, colour] : series) {
        p.fillRect(x, area.top() + 24, 12, 12, colour);
        p.drawText(x + 16, area.top() + 24 + metrics.ascent() - 1, name);
        x += 28 + metrics.horizontalAdvance(name);
    }

    double top = 0;
    for (const Bar& bar : bars)
        for (double v : bar.values)
            top = std::max(top, v);
    const double step = niceStep(top);
    // At least one step high even when all values are zero, since heights are divided by axisTop.
    const double axisTop = std::max(step, std::ceil(top / step) * step);

    const QLocale locale;
    p.setPen(QColor(200, 200, 200));
    // The extra half step keeps the top line when repeated addition ends slightly above axisTop.
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        const int y = plot.bottom() - int(std::lround(v / axisTop * plot.height()));
        p.setPen(QColor(210, 210, 210));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(area.left(), y - metrics.height() / 2, 50, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, locale.toString(v, 'g', 6));
    }
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    if (!bars.isEmpty()) {
        const double slot = double(plot.width()) / bars.size();
        const int seriesCount = int(series.size());
        const double barWidth = std::max(1.0, slot * 0.8 / seriesCount);
        // Labels are thinned out so that they never overlap.
        int widest = 1;
        for (const Bar& bar : bars)
            widest = std::max(widest, metrics.horizontalAdvance(bar.label) + 6);
        // With labels up to 46 pixels wide and slots of 20, the ratio 2.3 rounds up to 3: every
        // third bar gets a label.
        const int every = std::max(1, int(std::ceil(widest / slot)));
        for (int i = 0; i < bars.size(); ++i) {
            const double left = plot.left() + i * slot + slot * 0.1;
            for (int s = 0; s < seriesCount; ++s) {
                // value() gives 0 for a series the bar has no value for, so nothing is drawn
                // there.
                const double v = bars[i].values.value(s);
                const double h = v / axisTop * plot.height();
                p.fillRect(QRectF(left + s * barWidth, plot.bottom() - h, barWidth, h),
                           series[s].second);
            }
            // The label may spread over the slots of its unlabelled neighbours; shifting the box
            // left by half the extra width keeps it centred on its own bar.
            if (i % every == 0)
                p.drawText(QRectF(plot.left() + i * slot - slot * (every - 1) / 2.0,
                                  plot.bottom() + 4, slot * every, metrics.height()),
                           Qt::AlignHCenter | Qt::AlignTop, bars[i].label);
        }
    } else {
        p.drawText(plot, Qt::AlignCenter, QObject::tr("No dives to show"));
    }
    p.restore();
}

void drawTotals(QPainter& p, const QRect& area, const QStringList& lines)
{
    p.save();
    QFont font = p.font();
    font.setPixelSize(TotalsFontPixels);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const QRect inner = area.adjusted(12, 8, -12, -8);
    const int leftWidth = inner.width() * 3 / 5;
    for (int i = 0; i < lines.size(); ++i) {
        const bool left = i < TotalsLinesPerColumn;
        const int row = left ? i : i - TotalsLinesPerColumn;
        const QRect place(left ? inner.left() : inner.left() + leftWidth + 12,
                          inner.top() + row * (metrics.lineSpacing() + 2),
                          left ? leftWidth : inner.width() - leftWidth - 12, metrics.lineSpacing());
        p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(lines[i], Qt::ElideRight, place.width()));
    }
    p.setPen(QColor(210, 210, 210));
    p.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    p.restore();
}

} // namespace

QSize size()
{
    return {Width, TotalsHeight + 2 * PanelHeight};
}

QImage render(const LogbookStatistics& stats, bool metric)
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    const QStringList totals = StatisticsFigures::lines(stats, metric);
    drawTotals(p, QRect(0, 0, Width, TotalsHeight), totals);
    // Picture viewers and file managers show the totals from the PNG's text.
    image.setText(QStringLiteral("Description"), totals.join(QLatin1Char('\n')));

    const QLocale locale;
    // Years are written without the locale, which could group their digits as "2,019".
    QList<Bar> years;
    for (const auto& year : stats.years)
        years.append({QString::number(year.year), {double(year.dives), year.minutes / 60.0}});
    drawPanel(p, QRect(0, TotalsHeight, Width, PanelHeight),
              QObject::tr("Dives and hours per year"), years,
              {{QObject::tr("Dives"), DiveColour}, {QObject::tr("Hours"), HourColour}});

    // The label is the lower edge of the bin: with a width of 10, "30" stands for depths from 30
    // up to but not including 40.
    QList<Bar> depths;
    for (const auto& bin : stats.depths)
        depths.append({locale.toString(bin.from), {double(bin.dives)}});
    const QString unit = metric ? QStringLiteral("m") : QStringLiteral("ft");
    drawPanel(p, QRect(0, TotalsHeight + PanelHeight, Width, PanelHeight),
              QObject::tr("Dives by depth (%1 %2 bins)").arg(locale.toString(stats.binWidth), unit),
              depths, {{QObject::tr("Dives"), DepthColour}});
    // The painter is ended before the image it paints on is handed out.
    p.end();
    return image;
}

} // namespace orvane::StatisticsCharts
