/*
 * Prints a table with one line per dive and a closing line of totals, under a header repeated on
 * each sheet. print() gives SheetWriter the number of dives up front, because the header's "Page x
 * of y" is drawn before the later sheets exist. dive() and totals() both get their position from
 * nextLine(), which opens sheets as needed; dive() also adds to the sums that totals() prints, so
 * totals() has to come last.
 */
#include "LogbookSummary.h"

#include "FieldKinds.h"
#include "LogbookUnits.h"
#include "PrintPainting.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace orvane::LogbookSummary {

namespace {

struct Column
{
    const char* heading;
    const char* field; // empty: the signature column
    double share; // of the sheet's width
    // Besides the unit in the heading, this sets the alignment: None goes left, the measured
    // columns right.
    enum Unit { None, Depth, Temperature, Minutes } unit;
};

// The shares add up to 1.00, the full width, so widening or adding a column means taking the same
// share from others.
constexpr Column columns[] = {
    {"No.", "Dive Number", 0.06, Column::None},
    {"Date", "Date", 0.11, Column::None},
    {"Site", "Site Name", 0.17, Column::None},
    {"Location", "Location", 0.14, Column::None},
    {"Buddy", "Dive Buddy", 0.13, Column::None},
    {"Depth", "Depth", 0.08, Column::Depth},
    {"Time", "Time (TBT)", 0.08, Column::Minutes},
    {"Water", "Water Temperature", 0.08, Column::Temperature},
    {"Signature", "", 0.15, Column::None},
};

class SheetWriter
{
public:
    SheetWriter(QPagedPaintDevice& device, QPainter& painter, bool metricUnits, int lines)
        : m_device(device)
        , m_painter(painter)
        , m_units(metricUnits)
        , m_dpi(device.logicalDpiY())
        , m_area(0, 0, device.width(), device.height())
    {
        const double tableTop = m_area.top() + headerHeight();
        // With 257 mm of height, 257 - 8 - 20 = 229 mm hold 32 lines of 7 mm. At least 1 is kept,
        // as the sheet count is divided by it.
        m_linesPerSheet = std::max(1, int((m_area.bottom() - mm(8) - tableTop) / lineHeight()));
        // The totals take the line after the last dive.
        m_sheetCount = std::max(1, (lines + 1 + m_linesPerSheet - 1) / m_linesPerSheet);
    }

    int sheets() const { return m_sheet; }

    void dive(const DiveSnapshot& snapshot, const DiveSnapshot::Dive& dive)
    {
        // Comes before the font is set, since a new sheet's header changes the painter's font and
        // pen.
        const double y = nextLine();
        double x = m_area.left();
        m_painter.setFont(PrintPainting::font(8.5));
        for (const Column& column : columns) {
            const double width = column.share * m_area.width();
            const QRectF cell(x, y, width, lineHeight());
            x += width;
            if (!*column.field) {
                m_painter.setPen(QPen(QColor(0x9c, 0xb4, 0xc0), mm(0.2)));
                m_painter.drawRect(cell.adjusted(mm(1), mm(0.8), -mm(0.5), -mm(0.8)));
                continue;
            }
            const QString name = QString::fromLatin1(column.field);
            const QVariant value = snapshot.value(dive, name);
            const QString text = FieldKinds::toDisplayText(FieldKinds::kindOf(name), value);
            const QRectF textRect = cell.adjusted(mm(1), 0, -mm(1), 0);
            m_painter.setPen(Qt::black);
            const Qt::Alignment alignment
                = (column.unit == Column::None ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // Text too wide for its cell is cut with an ellipsis, measured in the font set above,
            // so a dive stays on one line and the sheet count holds.
            m_painter.drawText(
                textRect, alignment,
                m_painter.fontMetrics().elidedText(text, Qt::ElideRight, int(textRect.width())));
        }
        m_painter.setPen(QPen(QColor(0xc8, 0xd8, 0xe0), mm(0.15)));
        m_painter.drawLine(QPointF(m_area.left(), y + lineHeight()),
                           QPointF(m_area.right(), y + lineHeight()));

        ++m_dives;
        m_minutes += value(snapshot, dive, "Time (TBT)");
        m_deepest = std::max(m_deepest, value(snapshot, dive, "Depth"));
    }

    void totals()
    {
        const double y = nextLine();
        m_painter.setPen(Qt::black);
        m_painter.setFont(PrintPainting::font(9, true));
        const QLocale locale;
        // 95 minutes are 1.58 hours and print as 1.6, with the locale's decimal mark.
        QString text = QStringLiteral("%1 %2, %3 hours under water")
                           .arg(locale.toString(m_dives),
                                m_dives == 1 ? QStringLiteral("dive") : QStringLiteral("dives"),
                                locale.toString(m_minutes / 60.0, 'f', 1));
        // Stays 0 when no dive has a usable depth, and the phrase is then left out.
        if (m_deepest > 0)
            text += QStringLiteral(", deepest %1 %2")
                        .arg(locale.toString(m_deepest, 'g', QLocale::FloatingPointShortest),
                             m_units.depthUnit());
        m_painter.drawText(QRectF(m_area.left(), y, m_area.width(), lineHeight()),
                           Qt::AlignLeft | Qt::AlignVCenter, text + QLatin1Char('.'));
    }

private:
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }
    double lineHeight() const { return mm(7); }
    double headerHeight() const { return mm(20); }

    // Gives a number fit for adding up: anything not stored as a double, and NaN or infinity,
    // counts as 0, so one odd entry cannot spoil the sums.
    static double value(const DiveSnapshot& snapshot, const DiveSnapshot::Dive& dive,
                        const char* field)
    {
        const QVariant stored = snapshot.value(dive, QString::fromLatin1(field));
        bool ok = false;
        const double number = stored.typeId() == QMetaType::Double ? stored.toDouble(&ok) : 0.0;
        return ok && std::isfinite(number) ? number : 0.0;
    }

    QString heading(const Column& column) const
    {
        const QString text = QString::fromLatin1(column.heading);
        switch (column.unit) {
        case Column::Depth:
            return QStringLiteral("%1 (%2)").arg(text, m_units.depthUnit());
        case Column::Temperature:
            return QStringLiteral("%1 (%2)").arg(text, m_units.temperatureUnit());
        case Column::Minutes:
            return QStringLiteral("%1 (min)").arg(text);
        case Column::None:
            break;
        }
        return text;
    }

    // The top of the next line, beginning a sheet where the last is full.
    double nextLine()
    {
        if (m_line == 0 || m_line == m_linesPerSheet)
            newSheet();
        return m_area.top() + headerHeight() + lineHeight() * m_line++;
    }

    void newSheet()
    {
        if (m_sheet > 0)
            m_device.newPage();
        ++m_sheet;
        m_line = 0;
        m_painter.setPen(Qt::black);
        m_painter.setFont(PrintPainting::font(14, true));
        const QRectF title(m_area.left(), m_area.top(), m_area.width(), mm(9));
        m_painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Logbook summary"));
        m_painter.setFont(PrintPainting::font(8.5));
        m_painter.drawText(title, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Page %1 of %2").arg(m_sheet).arg(m_sheetCount));

        // The headings fill the last 7 mm of the 20 mm header, right above the first line.
        const double top = m_area.top() + headerHeight() - lineHeight();
        double x = m_area.left();
        m_painter.setFont(PrintPainting::font(8.5, true));
        m_painter.setPen(QColor(0x3d, 0x66, 0x78));
        for (const Column& column : columns) {
            const double width = column.share * m_area.width();
            const Qt::Alignment alignment
                = (column.unit == Column::None ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom;
            m_painter.drawText(QRectF(x + mm(1), top, width - mm(2), lineHeight() - mm(1)),
                               alignment, heading(column));
            x += width;
        }
        m_painter.setPen(QPen(Qt::black, mm(0.3)));
        m_painter.drawLine(QPointF(m_area.left(), top + lineHeight()),
                           QPointF(m_area.right(), top + lineHeight()));
    }

    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    LogbookUnits m_units;
    double m_dpi;
    QRectF m_area;
    int m_linesPerSheet = 1;
    int m_sheetCount = 1;
    int m_sheet = 0;
    // Lines taken on the current sheet, which is also the next line's index.
    int m_line = 0;
    int m_dives = 0;
    double m_minutes = 0.0;
    double m_deepest = 0.0;
};

} // namespace

// Leaves out the signature column, which has no field behind it. The order is the table's.
QStringList fields()
{
    QStringList names;
    for (const Column& column : columns)
        if (*column.field)
            names.append(QString::fromLatin1(column.field));
    return names;
}

// An empty list of dives still gives one sheet, with the header and the totals line.
int print(QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
          bool metricUnits)
{
    QPainter painter;
    PrintPainting::begin(painter, device);
    SheetWriter writer(device, painter, metricUnits, int(dives.size()));
    for (const int index : dives)
        writer.dive(snapshot, snapshot.dives().at(index));
    writer.totals();
    painter.end();
    return writer.sheets();
}

} // namespace orvane::LogbookSummary
