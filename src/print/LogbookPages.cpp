/*
 * Draws the chosen dives one after another, beginning a new sheet for each. print() collects a
 * dive's report and site and hands them to PageWriter::dive(), which works down the sheet: fields,
 * details, profile chart and memo take a y position, and the first three return the one below what
 * they drew. The lowest 44 mm are kept free for the signature box and map, which come last, on
 * whatever sheet the memo ended. Lengths are written in millimetres and turned into device dots by
 * mm(), and newSheet() must run before m_headingHeight is used.
 */
#include "LogbookPages.h"

#include "DetailsReport.h"
#include "FieldKinds.h"
#include "LogbookUnits.h"
#include "MapImages.h"
#include "PrintPainting.h"
#include "ProfileRenderer.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <optional>

namespace orvane::LogbookPages {

namespace {

// The profile renderer measures in screen pixels; on paper one of them is
// 1/96 inch.
constexpr double RendererDpi = 96.0;
constexpr double ChartMillimetres = 62.0;
// The site's map beside the signature box: as tall as the box with the name
// under it, in the shape of the published pages' maps, drawn at twice their
// pixels (about 330 dots an inch on paper).
constexpr double SiteMapMillimetres = 37.0;
const QSize SiteMapSize(360, 240);
constexpr double SiteMapPixelRatio = 2;

struct FieldLine
{
    const char* caption;
    const char* field;
    enum Unit { None, Depth, Temperature, Minutes } unit;
};

// The window's captions, in its order.
constexpr FieldLine fieldLines[] = {
    {"Dive Number", "Dive Number", FieldLine::None},
    {"Date", "Date", FieldLine::None},
    {"Dive Buddy", "Dive Buddy", FieldLine::None},
    {"Site Name", "Site Name", FieldLine::None},
    {"Location", "Location", FieldLine::None},
    {"Weather", "Weather", FieldLine::None},
    {"Outside Temp.", "Outside Temperature", FieldLine::Temperature},
    {"Water", "Water", FieldLine::None},
    {"Water Temp.", "Water Temperature", FieldLine::Temperature},
    {"Surface", "Surface", FieldLine::None},
    {"Surf", "Surf", FieldLine::None},
    {"Current", "Current", FieldLine::None},
    {"Depth", "Depth", FieldLine::Depth},
    {"Time (TBT)", "Time (TBT)", FieldLine::Minutes},
    {"Surface Int. (before)", "Surface interval", FieldLine::Minutes},
    {"Link to Pictures", "Link to Pictures", FieldLine::None},
};

// Keeps references to the device and painter, so both must outlive it, and the painter must be
// active before dive() is called. One writer serves the whole print run, which lets m_sheets count
// across dives.
class PageWriter
{
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter, bool metricUnits)
        : m_device(device)
        , m_painter(painter)
        , m_metric(metricUnits)
        , m_dpi(device.logicalDpiY())
        , m_area(0, 0, device.width(), device.height())
    {
    }

    int sheets() const { return m_sheets; }

    // The signature and map are placed from the sheet's bottom edge, so they need no y, but they
    // have to follow memo(), the last step that can open a sheet.
    void dive(const DiveSnapshot& snapshot, const DiveSnapshot::Dive& dive,
              const DetailsReport& report, const std::optional<GeoPoint>& site)
    {
        const auto value = [&](const char* field) {
            const QString name = QString::fromLatin1(field);
            return FieldKinds::toDisplayText(FieldKinds::kindOf(name), snapshot.value(dive, name));
        };
        m_heading = QStringLiteral("Dive %1").arg(value("Dive Number"));
        const QString date = value("Date");
        if (!date.isEmpty())
            m_heading += QStringLiteral(" \u2013 ") + date;

        newSheet(m_heading);
        double y = fields(snapshot, dive, m_area.top() + m_headingHeight);
        const double signatureTop = m_area.bottom() - signatureHeight();
        if (!report.isEmpty()) {
            y = details(report, y);
            // The chart is never cut: where the details leave no room for it
            // and the memo's first lines, it goes on the next sheet.
            if (y + profileHeight() + mm(20) > signatureTop) {
                // The chart needs 72.5 mm and the memo's start 20 mm; with the 44 mm kept at the
                // bottom, less than 136.5 mm below the details brings it here.
                newSheet(m_heading + QStringLiteral(" (continued)"));
                y = m_area.top() + m_headingHeight;
            }
        }
        y = profile(snapshot.value(dive, QStringLiteral("Dive Proffile")).toByteArray(), y);
        memo(snapshot.value(dive, QStringLiteral("Memo")).toString(), y, signatureTop);
        // On the dive's last sheet: the signature vouches for the whole dive.
        signature(value("Dive Buddy"));
        if (site)
            siteMap(*site);
    }

private:
    // The vertical resolution converts widths as well as heights, so the layout relies on the
    // device having the same dpi both ways. At 600 dpi, 25.4 mm become 600 dots.
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    static QFont font(double points, bool bold = false)
    {
        return PrintPainting::font(points, bold);
    }

    QString unit(FieldLine::Unit unit) const
    {
        switch (unit) {
        case FieldLine::Depth:
            return m_metric ? QStringLiteral("m") : QStringLiteral("ft");
        case FieldLine::Temperature:
            return m_metric ? QStringLiteral("\u00b0C") : QStringLiteral("\u00b0F");
        case FieldLine::Minutes:
            return QStringLiteral("min");
        case FieldLine::None:
            break;
        }
        return QString();
    }

    void newSheet(const QString& heading)
    {
        // The device starts out on its first page, so newPage() is called from the second sheet
        // on; calling it earlier would leave a blank page in front.
        if (m_sheets > 0)
            m_device.newPage();
        ++m_sheets;
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(16, true));
        const QRectF headingRect(m_area.left(), m_area.top(), m_area.width(), mm(10));
        m_painter.drawText(headingRect, Qt::AlignLeft | Qt::AlignVCenter, heading);
        m_painter.setPen(QPen(Qt::black, mm(0.3)));
        m_painter.drawLine(QPointF(m_area.left(), headingRect.bottom() + mm(1)),
                           QPointF(m_area.right(), headingRect.bottom() + mm(1)));
        m_headingHeight = headingRect.height() + mm(4);
    }

    // Takes 7 mm for the title and 1.5 mm below it and returns where the content starts.
    // profileHeight() repeats these figures, so a change here has to be made there as well.
    double sectionTitle(const QString& title, double y)
    {
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(11, true));
        const QRectF rect(m_area.left(), y, m_area.width(), mm(7));
        m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignBottom, title);
        return rect.bottom() + mm(1.5);
    }

    // Two columns of caption and value; long values wrap within their cell.
    double fields(const DiveSnapshot& snapshot, const DiveSnapshot::Dive& dive, double y)
    {
        QList<DetailsReport::Line> lines;
        for (const FieldLine& line : fieldLines) {
            const QString name = QString::fromLatin1(line.field);
            QString caption = QString::fromLatin1(line.caption);
            const QString unitText = unit(line.unit);
            if (!unitText.isEmpty())
                caption += QStringLiteral(" (%1)").arg(unitText);
            lines.append(
                {caption,
                 FieldKinds::toDisplayText(FieldKinds::kindOf(name), snapshot.value(dive, name))});
        }
        return captioned(lines, y, 2, Qt::TextWrapAnywhere);
    }

    // The details under a title of their own, across the sheet: cylinders
    // and gas use are long lines, wrapped between words.
    double details(const DetailsReport& report, double y)
    {
        return captioned(report.lines(), sectionTitle(QStringLiteral("Details"), y), 1,
                         Qt::TextWordWrap);
    }

    // Fills the columns from top to bottom and returns the y below the longer one. A value is
    // measured before it is drawn, since wrapping sets its height, and that height moves its own
    // column alone. columns may be 1 or 2, as columnBottom has two places.
    double captioned(const QList<DetailsReport::Line>& lines, double y, int columns, int wrap)
    {
        // Rounds up, so an odd count puts the extra line in the first column. The 16 field lines
        // in 2 columns give 17 / 2 = 8 rows: indexes 0 to 7 go left and 8 to 15 right. An empty
        // list gives 0 rows, but then the loop that divides by rows does not run.
        const int rows = int(lines.size() + columns - 1) / columns;
        const double gap = mm(6);
        const double columnWidth = (m_area.width() - gap * (columns - 1)) / columns;
        const double captionWidth = mm(44);
        const QFont captionFont = font(9);
        const QFont valueFont = font(10);
        double columnBottom[2] = {y, y};
        for (int i = 0; i < int(lines.size()); ++i) {
            const int column = i / rows;
            const QString& caption = lines[i].caption;
            const QString& value = lines[i].text;

            const double left = m_area.left() + column * (columnWidth + gap);
            double& top = columnBottom[column];
            const QRectF valueArea(left + captionWidth, top, columnWidth - captionWidth, mm(200));
            m_painter.setFont(valueFont);
            const QRectF valueRect
                = m_painter.boundingRect(valueArea, Qt::AlignLeft | Qt::AlignTop | wrap, value);
            // Short or empty values still take 5.5 mm, plus 1 mm of space, so captions do not run
            // together.
            const double height = std::max(valueRect.height(), mm(5.5)) + mm(1);

            m_painter.setPen(QColor(0x3d, 0x66, 0x78));
            m_painter.setFont(captionFont);
            m_painter.drawText(QRectF(left, top, captionWidth, height),
                               Qt::AlignLeft | Qt::AlignTop, caption);
            m_painter.setPen(Qt::black);
            m_painter.setFont(valueFont);
            m_painter.drawText(QRectF(valueArea.left(), top, valueArea.width(), height),
                               Qt::AlignLeft | Qt::AlignTop | wrap, value);
            top += height;
        }
        return std::max(columnBottom[0], columnBottom[1]) + mm(2);
    }

    // The chart as vector drawing: the renderer's own figures, scaled to paper.
    double profile(const QByteArray& stored, double y)
    {
        y = sectionTitle(QStringLiteral("Dive Profile"), y);
        const QRectF chart(m_area.left(), y, m_area.width(), mm(ChartMillimetres));
        // At 600 dpi the scale is 6.25: the chart's 62 mm are about 1465 dots, which the renderer
        // sees as 234 of its own pixels.
        const double scale = m_dpi / RendererDpi;
        ProfileRenderer renderer(m_metric ? QStringLiteral("M") : QStringLiteral("Ft"));
        renderer.setAntialiased(true);
        // Without save() and restore() the shifted, enlarged coordinates would stay in force for
        // the memo and the signature.
        m_painter.save();
        m_painter.translate(chart.topLeft());
        m_painter.scale(scale, scale);
        renderer.paintStored(m_painter,
                             QRect(0, 0, int(chart.width() / scale), int(chart.height() / scale)),
                             stored);
        m_painter.restore();
        return chart.bottom() + mm(2);
    }

    void memo(QString text, double y, double bottom)
    {
        y = sectionTitle(QStringLiteral("Memo"), y);
        // The pair goes first; otherwise one Windows line end would turn into two separators and
        // add a blank line. A QTextLayout holds a single paragraph and breaks its lines at these
        // separators.
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        // Given the device, the layout measures the font at the device's resolution, so line
        // widths and heights are in the dots used by the rest of the sheet.
        QTextLayout layout(text, font(10), &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double lineY = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_area.width());
            line.setPosition(QPointF(0, lineY));
            lineY += line.height();
        }
        layout.endLayout();

        // Lines that do not fit go on over further sheets of the same dive.
        m_painter.setPen(Qt::black);
        double shift = y; // where the layout's line 0 sits on this sheet
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (shift + line.y() + line.height() > bottom) {
                newSheet(m_heading + QStringLiteral(" (continued)"));
                // Cancels the line's own offset: a line at 3000 in the layout gets a shift of the
                // heading height minus 3000 and lands right under the heading, and the lines after
                // it keep their spacing.
                shift = m_area.top() + m_headingHeight - line.y();
            }
            line.draw(&m_painter, QPointF(m_area.left(), shift));
        }
    }

    double signatureHeight() const { return mm(44); }
    // The chart with its title, as profile() draws them.
    double profileHeight() const { return mm(7 + 1.5 + ChartMillimetres + 2); }

    void signature(const QString& buddy)
    {
        // The box begins 4 mm below the top of the reserved strip and is 30 mm high; the name's 6
        // mm row, 1 mm lower, ends 3 mm above the bottom edge, level with the map.
        const QRectF box(m_area.left(), m_area.bottom() - signatureHeight() + mm(4),
                         m_area.width() * 0.6, mm(30));
        m_painter.setPen(QPen(Qt::black, mm(0.3)));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        m_painter.setFont(font(8));
        m_painter.setPen(QColor(0x3d, 0x66, 0x78));
        m_painter.drawText(box.adjusted(mm(2), mm(1.5), -mm(2), 0), Qt::AlignLeft | Qt::AlignTop,
                           signatureCaption());
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(10));
        m_painter.drawText(QRectF(box.left(), box.bottom() + mm(1), box.width(), mm(6)),
                           Qt::AlignLeft | Qt::AlignTop,
                           buddy.isEmpty() ? QStringLiteral("Name:") : buddy);
    }

    // Right of the signature box, level with it, against the sheet's edge.
    void siteMap(const GeoPoint& position)
    {
        const double height = mm(SiteMapMillimetres);
        // 37 mm x 360 / 240 gives a width of 55.5 mm; height is a double and comes first, so
        // nothing is lost to integer division. The signature box takes 60 % of the sheet, so the
        // two stay apart while the printable width is above 138.75 mm.
        const double width = height * SiteMapSize.width() / SiteMapSize.height();
        const QRectF frame(m_area.right() - width, m_area.bottom() - signatureHeight() + mm(4),
                           width, height);
        m_painter.drawImage(frame, MapImages::site(position, SiteMapSize, 6, SiteMapPixelRatio));
        m_painter.setPen(QPen(Qt::black, mm(0.2)));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(frame);
    }

    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    bool m_metric;
    double m_dpi;
    QRectF m_area;
    QString m_heading;
    double m_headingHeight = 0;
    int m_sheets = 0;
};

} // namespace

int print(QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
          bool metricUnits, const QHash<qint64, DiveDetails>& details)
{
    const LogbookUnits units(metricUnits);
    QPainter painter;
    PrintPainting::begin(painter, device);
    PageWriter writer(device, painter, metricUnits);
    for (const int index : dives) {
        const DiveSnapshot::Dive& dive = snapshot.dives().at(index);
        // Details are looked up by row id, not by the index in the snapshot. A dive without an
        // entry gets an empty report, which dive() takes as a sign to leave the section out.
        const auto found = details.constFind(dive.rowId);
        const DetailsReport report = found == details.cend()
            ? DetailsReport()
            : DetailsReport(*found, snapshot.value(dive, QStringLiteral("Time (TBT)")),
                            snapshot.value(dive, QStringLiteral("Dive Proffile")).toByteArray(),
                            units);
        // Latitude and longitude are dereferenced only after hasPosition(), and a position that is
        // not valid leaves site empty, so no map is drawn.
        std::optional<GeoPoint> site;
        if (found != details.cend() && found->hasPosition()) {
            const GeoPoint position{*found->latitude, *found->longitude};
            if (position.isValid())
                site = position;
        }
        writer.dive(snapshot, dive, report, site);
    }
    painter.end();
    return writer.sheets();
}

QString signatureCaption()
{
    return QStringLiteral("Signature and stamp of buddy or instructor");
}

} // namespace orvane::LogbookPages
