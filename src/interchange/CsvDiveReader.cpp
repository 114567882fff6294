/*
 * Reads dives from a CSV table whose columns are recognised by their headers. The constructor
 * classifies each header, decides whether the table is a list with one dive per row or the profile
 * of a single dive, and works out which date orders fit. After that next() hands out the dives: a
 * list row goes through readRow(), a profile through readProfile() in one go. Where neither the
 * cell nor the header names a unit, depths and temperatures are taken in the logbook's, and flags
 * set on the way feed notices(), which is therefore complete only after the last dive.
 */
#include "CsvDiveReader.h"

#include "DateOrder.h"
#include "FieldKinds.h"
#include "InterchangeErrors.h"
#include "ValueText.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace orvane {

namespace {

// Where the time follows the date in one cell ("2014-04-02T10:05",
// "02.04.2014 10:05"); -1 when it has none.
qsizetype timeSeparator(QStringView text)
{
    // The first match ends the date, so the text must be trimmed beforehand: a leading space would
    // be taken for the separator at 0.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'T' || text[i] == u' ')
            return i;
    }
    return -1;
}

// Cuts a unit in round or square brackets off the end of a header, so "Depth [ft]" gives "Depth"
// and sets *unit to "ft". Without a known unit, *unit is left as it was.
QString plainHeader(const QString& header, QString* unit)
{
    static const QRegularExpression unitPart(
        QStringLiteral("\\s*[\\(\\[]([^\\)\\]]*)[\\)\\]]\\s*$"));
    QString name = header.trimmed();
    const auto match = unitPart.match(name);
    if (match.hasMatch()) {
        QString u = match.captured(1).toLower().trimmed();
        // Both the degree sign and the ordinal sign that looks like it are dropped, so that either
        // spelling of "°C" ends up as "c".
        u.remove(QChar(0x00b0));
        u.remove(QChar(0x00ba));
        // Brings spellings together, so that later code meets one name per unit: "feet" and "ft"
        // both become "ft".
        static const QHash<QString, QString> units = {
            {QStringLiteral("m"), QStringLiteral("m")},
            {QStringLiteral("ft"), QStringLiteral("ft")},
            {QStringLiteral("feet"), QStringLiteral("ft")},
            {QStringLiteral("c"), QStringLiteral("c")},
            {QStringLiteral("celsius"), QStringLiteral("c")},
            {QStringLiteral("f"), QStringLiteral("f")},
            {QStringLiteral("fahrenheit"), QStringLiteral("f")},
            {QStringLiteral("k"), QStringLiteral("k")},
            {QStringLiteral("s"), QStringLiteral("s")},
            {QStringLiteral("sec"), QStringLiteral("s")},
            {QStringLiteral("seconds"), QStringLiteral("s")},
            {QStringLiteral("min"), QStringLiteral("min")},
            {QStringLiteral("minutes"), QStringLiteral("min")},
        };
        // Brackets that hold no known unit belong to the name. "Time (TBT)" has to keep them, or
        // it would no longer match our field of that name.
        if (units.contains(u)) {
            *unit = units.value(u);
            name = name.left(match.capturedStart()).trimmed();
        }
    }
    return name;
}

// Puts a year of one or two digits into the current century, unless that lies more than one year
// ahead. In 2024, 25 becomes 2025 and 26 becomes 1926.
int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int century = QDate::currentDate().year() / 100 * 100;
    return century + year > QDate::currentDate().year() + 1 ? century - 100 + year : century + year;
}

} // namespace

// The lookups run from the most specific to the loosest, and the first hit decides: our field
// names, the details' columns, then common names from other programs. A header that none of them
// knows becomes Column::Other.
CsvDiveReader::ColumnInfo CsvDiveReader::classify(const QString& header)
{
    ColumnInfo info;
    // Kept as written, unit included, because readRow() files unknown and unreadable cells under
    // this name.
    info.name = header.trimmed();
    const QString name = plainHeader(header, &info.unit).toLower();
    // Our own field names first: our export reads back as it was written.
    const QString ours = FieldKinds::canonicalName(plainHeader(header, &info.unit));
    static const QHash<QString, Column> oursToColumn = {
        {QStringLiteral("Dive Number"), Column::Number},
        {QStringLiteral("Date"), Column::Date},
        {QStringLiteral("Dive Buddy"), Column::Buddy},
        {QStringLiteral("Site Name"), Column::Site},
        {QStringLiteral("Location"), Column::Location},
        {QStringLiteral("Outside Temperature"), Column::AirTemperature},
        {QStringLiteral("Water Temperature"), Column::WaterTemperature},
        {QStringLiteral("Depth"), Column::Depth},
        {QStringLiteral("Time (TBT)"), Column::Duration},
        {QStringLiteral("Surface interval"), Column::SurfaceInterval},
        {QStringLiteral("Memo"), Column::Notes},
    };
    // "Dive Proffile" is no text field, so it passes on to the lookups below.
    if (!ours.isEmpty() && ours != QStringLiteral("Dive Proffile")) {
        // Our fields without a column of their own are plain text. They take the canonical name,
        // since readRow() uses it as the key in textFields.
        info.column = oursToColumn.value(ours, Column::Text);
        if (info.column == Column::Text)
            info.name = ours;
        return info;
    }
    // Gets the header whole, because the details' columns split off their units themselves;
    // plainHeader() knows no pressure or weight units.
    if (const std::optional<CsvDetailsColumns::Column> detail
        = CsvDetailsColumns::classify(header)) {
        info.column = Column::Detail;
        info.detail = *detail;
        return info;
    }
    // The keys are in lower case, as the name was lowered above, and must match in full. "time" is
    // a time of day here, while "dive time" is the time of a sample.
    static const QHash<QString, Column> aliases = {
        {QStringLiteral("#"), Column::Number},
        {QStringLiteral("nr"), Column::Number},
        {QStringLiteral("#nr"), Column::Number},
        {QStringLiteral("no"), Column::Number},
        {QStringLiteral("no."), Column::Number},
        {QStringLiteral("number"), Column::Number},
        {QStringLiteral("dive #"), Column::Number},
        {QStringLiteral("dive no"), Column::Number},
        {QStringLiteral("dive no."), Column::Number},
        {QStringLiteral("divenumber"), Column::Number},
        {QStringLiteral("dive"), Column::Number},
        {QStringLiteral("dive date"), Column::Date},
        {QStringLiteral("time"), Column::Time},
        {QStringLiteral("start time"), Column::Time},
        {QStringLiteral("entry time"), Column::Time},
        {QStringLiteral("datetime"), Column::DateTime},
        {QStringLiteral("date/time"), Column::DateTime},
        {QStringLiteral("date time"), Column::DateTime},
        {QStringLiteral("duration"), Column::Duration},
        {QStringLiteral("tbt"), Column::Duration},
        {QStringLiteral("bottom time"), Column::Duration},
        {QStringLiteral("dive duration"), Column::Duration},
        {QStringLiteral("maxdepth"), Column::Depth},
        {QStringLiteral("max depth"), Column::Depth},
        {QStringLiteral("max. depth"), Column::Depth},
        {QStringLiteral("maximum depth"), Column::Depth},
        {QStringLiteral("greatest depth"), Column::Depth},
        {QStringLiteral("buddy"), Column::Buddy},
        {QStringLiteral("buddies"), Column::Buddy},
        {QStringLiteral("site"), Column::Site},
        {QStringLiteral("dive site"), Column::Site},
        {QStringLiteral("divesite"), Column::Site},
        {QStringLiteral("notes"), Column::Notes},
        {QStringLiteral("note"), Column::Notes},
        {QStringLiteral("comments"), Column::Notes},
        {QStringLiteral("comment"), Column::Notes},
        {QStringLiteral("airtemp"), Column::AirTemperature},
        {QStringLiteral("air temp"), Column::AirTemperature},
        {QStringLiteral("air temperature"), Column::AirTemperature},
        {QStringLiteral("watertemp"), Column::WaterTemperature},
        {QStringLiteral("water temp"), Column::WaterTemperature},
        {QStringLiteral("mintemp"), Column::WaterTemperature},
        {QStringLiteral("min temp"), Column::WaterTemperature},
        {QStringLiteral("temperature"), Column::WaterTemperature},
        {QStringLiteral("surfaceinterval"), Column::SurfaceInterval},
        {QStringLiteral("dive time"), Column::SampleTime},
        {QStringLiteral("sample time"), Column::SampleTime},
        {QStringLiteral("runtime"), Column::SampleTime},
    };
    // Other is no failure: readRow() keeps such cells as extras.
    info.column = aliases.value(name, Column::Other);
    return info;
}

// Asks for a depth and for something that places the dive or sample: a date, a time or a dive
// number. A depth column alone could come from many kinds of table.
bool CsvDiveReader::looksLikeDiveCsv(const QStringList& header)
{
    bool depth = false, when = false;
    for (const QString& name : header) {
        const Column column = classify(name).column;
        depth = depth || column == Column::Depth;
        when = when || column == Column::Date || column == Column::DateTime
            || column == Column::SampleTime || column == Column::Time || column == Column::Number;
    }
    return depth && when;
}

// Leaves the reader ready for next(), or throws when the header shows neither a profile nor a dive
// list. The steps build on each other: the kind depends on the classified columns, and so does the
// search for the date order.
CsvDiveReader::CsvDiveReader(CsvTable table, const LogbookUnits& units, const QString& path)
    : m_table(std::move(table))
    , m_units(units)
{
    bool hasDate = false, hasDepth = false, hasTime = false;
    for (const QString& header : m_table.header()) {
        m_columns << classify(header);
        const Column c = m_columns.last().column;
        // A dive number counts like a date, as it too shows that the rows are separate dives.
        hasDate = hasDate || c == Column::Date || c == Column::DateTime || c == Column::Number;
        hasDepth = hasDepth || c == Column::Depth;
        hasTime = hasTime || c == Column::SampleTime || c == Column::Time || c == Column::Duration;
    }
    // Depth and time with nothing to tell dives apart means samples: "Time, Depth" is a profile,
    // "Date, Time, Depth" a list.
    if (!hasDate && hasDepth && hasTime) {
        m_kind = Kind::Profile;
        // In a profile the time column is the sample time, whatever its name.
        for (ColumnInfo& info : m_columns) {
            // readProfile() looks for SampleTime alone, so without this change a column named
            // "Time" or "Duration" would not be found.
            if (info.column == Column::Time || info.column == Column::Duration)
                info.column = Column::SampleTime;
        }
    } else if (!looksLikeDiveCsv(m_table.header())) {
        throw InterchangeErrors::notADiveLog(
            path, QStringLiteral("Its first line names no depth and no date or time column."));
    }
    // Needs m_columns filled. A profile has no date column, so the call returns at once for it.
    decideDateOrder();
}

QString CsvDiveReader::formatName() const
{
    return m_kind == Kind::Profile ? QStringLiteral("CSV profile")
                                   : QStringLiteral("CSV dive list");
}

double CsvDiveReader::progress() const
{
    // An empty table counts as finished, which also avoids a division by zero. Both kinds of table
    // advance m_next, so this serves them alike.
    return m_table.rowCount() == 0 ? 1.0 : double(m_next) / double(m_table.rowCount());
}

// With several date columns the last one wins, in line with readRow(), where a later date replaces
// an earlier one. Gives -1 when there is none.
int CsvDiveReader::dateColumn() const
{
    int column = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].column == Column::Date || m_columns[i].column == Column::DateTime)
            column = i;
    }
    return column;
}

// "10/1/13" can be read three ways. The orders under which every date of the
// column is valid and which read the column differently are offered to the
// diver; the one of the system's date format comes first and is the default.
void CsvDiveReader::decideDateOrder()
{
    const int column = dateColumn();
    if (column < 0)
        return;
    // The system's order goes first, so that it wins over another order with the same readings and
    // becomes the default if it fits.
    QList<DateOrder> orders = {DateOrders::ofLocale()};
    for (const DateOrder order : {DateOrder::Ymd, DateOrder::Dmy, DateOrder::Mdy}) {
        if (!orders.contains(order))
            orders << order;
    }
    QList<QList<QDate>> readings;
    for (const DateOrder order : std::as_const(orders)) {
        QList<QDate> dates;
        bool valid = true;
        // Stops at the first date that the order cannot read, since one is enough to rule the
        // order out.
        for (qsizetype r = 0; r < m_table.rowCount() && valid; ++r) {
            const QString text = m_table.row(r).value(column).trimmed();
            // Blank cells speak neither for nor against an order.
            if (text.isEmpty())
                continue;
            dates << parseDate(text, order);
            valid = dates.last().isValid();
        }
        // An order that gives the same dates as an earlier one offers no real choice. With
        // "13/10/2013" and a day-first system, day first fits, year first falls back to the same
        // reading, and month first fails on month 13, so one order is left.
        if (valid && !readings.contains(dates)) {
            readings << dates;
            m_possibleOrders << order;
        }
    }
    // When no order fits, m_dateOrder keeps its value, and dates that cannot be read are reported
    // row by row.
    if (!m_possibleOrders.isEmpty())
        m_dateOrder = m_possibleOrders.first();
    // Fewer than two orders leave nothing to ask. This has to come after the default is taken from
    // the list.
    if (m_possibleOrders.size() < 2)
        m_possibleOrders.clear();
}

// Shows how the first filled date cells would read under an order that is not yet chosen. Rows are
// numbered from 1, and a date that does not parse is still listed, as an invalid one.
QList<DatePreview> CsvDiveReader::previewDates(DateOrder order, int count) const
{
    QList<DatePreview> preview;
    const int column = dateColumn();
    for (qsizetype r = 0; column >= 0 && r < m_table.rowCount() && preview.size() < count; ++r) {
        const QString text = m_table.row(r).value(column).trimmed();
        if (!text.isEmpty())
            preview.append({int(r + 1), text, parseDate(text, order)});
    }
    return preview;
}

// Puts the assumptions about units into one sentence. The flags are set as cells are read, so a
// call before the last dive may miss some.
QStringList CsvDiveReader::notices() const
{
    QStringList assumed;
    if (m_depthInLogbookUnit)
        assumed << QStringLiteral("depths in %1").arg(m_units.depthUnit());
    if (m_temperatureInLogbookUnit)
        assumed << QStringLiteral("temperatures in %1").arg(m_units.temperatureUnit());
    if (m_detailInLogbookUnit)
        assumed << QStringLiteral("the details' numbers in %1 units")
                       .arg(m_units.isMetric() ? QStringLiteral("metric")
                                               : QStringLiteral("imperial"));
    if (assumed.isEmpty())
        return {};
    return {QStringLiteral("the file names no unit, so %1 were read as this logbook keeps them")
                .arg(assumed.join(QStringLiteral(" and ")))};
}

// Gives an invalid date when the text does not fit, which decideDateOrder() relies on to rule
// orders out. The order is a wish: the text itself overrides it where its form leaves no doubt.
QDate CsvDiveReader::parseDate(const QString& text, DateOrder order) const
{
    const qsizetype timeStart = timeSeparator(text);
    const QString datePart = timeStart < 0 ? text : text.left(timeStart);
    // The first and last parts may have up to four digits, as either can be the year; the middle
    // one has two at most.
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})$"));
    const auto match = parts.match(datePart);
    if (!match.hasMatch())
        return {};
    const QString a = match.captured(1), b = match.captured(2), c = match.captured(3);
    if (a.size() == 4) // year first is never ambiguous
        return QDate(a.toInt(), b.toInt(), c.toInt());
    // Dates with dots are not read month first, so "02.04.2014" is 2 April even when the diver
    // chose that order for the column.
    const bool dotted = datePart.contains(u'.');
    if (dotted && order == DateOrder::Mdy)
        order = DateOrder::Dmy;
    // Four digits at the end can only be the year, which rules out year first; the day is then
    // taken to lead.
    if (c.size() == 4 && order == DateOrder::Ymd)
        order = DateOrder::Dmy;
    // "10/1/13" gives 13 January 2010 with the year first, 10 January 2013 with the day first and
    // 1 October 2013 with the month first. QDate turns an impossible month or day into an invalid
    // date.
    switch (order) {
    case DateOrder::Ymd:
        return QDate(expandYear(a.toInt(), int(a.size())), b.toInt(), c.toInt());
    case DateOrder::Dmy:
        return QDate(expandYear(c.toInt(), int(c.size())), b.toInt(), a.toInt());
    case DateOrder::Mdy:
        return QDate(expandYear(c.toInt(), int(c.size())), a.toInt(), b.toInt());
    }
    return {};
}

std::optional<double> CsvDiveReader::depthValue(const QString& text, const ColumnInfo& info) const
{
    const auto q = ValueText::quantity(text);
    if (!q)
        return std::nullopt;
    // The unit nearest to the number wins: the cell's, then the header's, then the logbook's.
    const QString unit = !q->unit.isEmpty() ? q->unit : info.unit;
    if (unit.isEmpty()) {
        // Remembered for notices(), so that the diver learns of the assumption. It is not reset,
        // so one such cell is enough.
        m_depthInLogbookUnit = true;
        return m_units.depthToMetres(q->value);
    }
    // The number goes on without the cell's own unit text, beside the unit chosen above.
    return ValueText::metres(ValueText::shortest(q->value), unit);
}

std::optional<double> CsvDiveReader::temperatureValue(const QString& text,
                                                      const ColumnInfo& info) const
{
    const auto q = ValueText::quantity(text);
    if (!q)
        return std::nullopt;
    // The same order of precedence as in depthValue(), with a flag of its own so that notices()
    // can name temperatures separately.
    const QString unit = !q->unit.isEmpty() ? q->unit : info.unit;
    if (unit.isEmpty()) {
        m_temperatureInLogbookUnit = true;
        return m_units.temperatureToCelsius(q->value);
    }
    return ValueText::celsius(ValueText::shortest(q->value), unit);
}

// Replaces *dive completely, so nothing carries over from the dive before. Returns false at the
// end and leaves *dive untouched.
bool CsvDiveReader::next(ImportedDive* dive)
{
    if (m_kind == Kind::Profile) {
        if (m_profileDone)
            return false;
        // A profile is one dive however many rows it has, so a flag ends it; m_next counts its
        // samples instead.
        m_profileDone = true;
        *dive = ImportedDive();
        dive->ordinal = 1;
        readProfile(dive);
        return true;
    }
    if (m_next >= m_table.rowCount())
        return false;
    *dive = ImportedDive();
    // Counts dives from 1 and must be set before m_next moves on in the next line.
    dive->ordinal = m_next + 1;
    readRow(m_table.row(m_next++), dive);
    return true;
}

void CsvDiveReader::readRow(const QStringList& row, ImportedDive* dive)
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnInfo& info = m_columns.at(i);
        // A row shorter than the header gives empty text for the cells it lacks.
        const QString raw = row.value(i);
        const QString text = raw.trimmed();
        // An empty cell means that the value was not given, so it is not listed as unreadable.
        if (text.isEmpty())
            continue;
        // Stores a value that was read and otherwise notes its name for the summary, leaving the
        // field as it was.
        const auto number
            = [&](const QString& what, std::optional<double> value, std::optional<double>* into) {
                  if (value)
                      *into = value;
                  else
                      dive->unreadable << what;
              };
        switch (info.column) {
        case Column::Number:
            number(QStringLiteral("dive number"), ValueText::number(text), &dive->number);
            break;
        case Column::Date:
        case Column::DateTime: {
            dive->date = parseDate(text, m_dateOrder);
            if (!dive->date.isValid())
                dive->unreadable << QStringLiteral("date");
            const qsizetype split = timeSeparator(text);
            // Only a combined column is searched for a time. A time that does not parse is passed
            // over silently, as the date is still good.
            if (info.column == Column::DateTime && split > 0) {
                const QTime time = ValueText::time(QStringView(text).sliced(split + 1));
                if (time.isValid())
                    dive->time = time;
            }
            break;
        }
        case Column::Time: {
            const QTime time = ValueText::time(text);
            if (time.isValid())
                dive->time = time;
            else
                dive->unreadable << QStringLiteral("time");
            break;
        }
        // Without a unit in the header, minutes are assumed, so "45" means 2700 seconds.
        // readProfile() assumes seconds instead, since samples lie closer together.
        case Column::Duration:
            number(
                QStringLiteral("duration"),
                ValueText::seconds(text, info.unit.isEmpty() ? QStringLiteral("min") : info.unit),
                &dive->durationSeconds);
            break;
        case Column::SurfaceInterval:
            number(
                QStringLiteral("surface interval"),
                ValueText::seconds(text, info.unit.isEmpty() ? QStringLiteral("min") : info.unit),
                &dive->surfaceIntervalSeconds);
            break;
        case Column::Depth:
            number(QStringLiteral("depth"), depthValue(text, info), &dive->maxDepthMetres);
            break;
        case Column::AirTemperature:
            number(QStringLiteral("air temperature"), temperatureValue(text, info),
                   &dive->airCelsius);
            break;
        case Column::WaterTemperature:
            number(QStringLiteral("water temperature"), temperatureValue(text, info),
                   &dive->waterCelsius);
            break;
        case Column::Buddy:
            dive->addBuddy(text);
            break;
        case Column::Site:
            dive->siteName = text;
            break;
        case Column::Location:
            dive->location = text;
            break;
        // Stored untrimmed, so that the writer's own spacing and line breaks survive.
        case Column::Notes:
            dive->notes = raw;
            break;
        case Column::Text:
            dive->textFields.insert(info.name, raw);
            break;
        case Column::Detail: {
            // The flag is handed on by address and take() only raises it, so it holds for the
            // whole file once a cell has set it.
            const QString unread = CsvDetailsColumns::take(info.detail, raw, m_units,
                                                           &dive->details, &m_detailInLogbookUnit);
            // What cannot be read stays in the memo as written, and the
            // summary names it.
            if (!unread.isEmpty()) {
                dive->unreadable << unread;
                dive->addExtra({info.name, text});
            }
            break;
        }
        // In a list a sample time has no samples to belong to, so it is kept as an extra under its
        // header, like an unknown column.
        case Column::SampleTime:
        case Column::Other:
            dive->addExtra({info.name, text});
            break;
        }
    }
    // The exact time of entry also tells this dive from others of its day.
    if (!dive->time.isValid() && !dive->details.entryTime.isEmpty())
        dive->time = ValueText::time(dive->details.entryTime);
}

// Builds the single dive of a profile: samples from the rows, then depth and duration from the
// samples. The constructor chose this kind only with a depth and a time column present, so both
// are found below.
void CsvDiveReader::readProfile(ImportedDive* dive)
{
    int timeColumn = -1, depthColumn = -1, temperatureColumn = -1;
    // The first column of each sort is used, unlike in readRow(), where a later one overwrites.
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column c = m_columns[i].column;
        if (c == Column::SampleTime && timeColumn < 0)
            timeColumn = i;
        else if (c == Column::Depth && depthColumn < 0)
            depthColumn = i;
        else if (c == Column::WaterTemperature && temperatureColumn < 0)
            temperatureColumn = i;
    }
    // Ambient temperature columns name themselves in many ways.
    for (int i = 0; i < m_columns.size() && temperatureColumn < 0; ++i) {
        // Runs only when no temperature column was recognised, and searches the header as written,
        // so "Ambient temp" is found too.
        if (m_columns[i].name.contains(QLatin1String("temp"), Qt::CaseInsensitive))
            temperatureColumn = i;
    }
    const ColumnInfo timeInfo = m_columns.value(timeColumn);
    const QString timeUnit = timeInfo.unit.isEmpty() ? QStringLiteral("s") : timeInfo.unit;
    bool unreadableSample = false;
    // Counts with m_next rather than a local variable, so that progress() moves while the rows are
    // read.
    for (m_next = 0; m_next < m_table.rowCount(); ++m_next) {
        const QStringList row = m_table.row(m_next);
        const auto time = ValueText::seconds(row.value(timeColumn), timeUnit);
        const auto depth = depthValue(row.value(depthColumn), m_columns.value(depthColumn));
        // A sample needs both values. A row that lacks one is dropped and the rest of the profile
        // is kept.
        if (time && depth)
            dive->addSample({*time, *depth});
        else
            unreadableSample = true;
        // Read even where the sample was dropped. A temperature that cannot be read is passed over
        // without a note.
        if (temperatureColumn >= 0) {
            QString text = row.value(temperatureColumn);
            ColumnInfo info = m_columns.value(temperatureColumn);
            // A name such as "Temperature celsius" carries its unit without brackets, which
            // plainHeader() does not see. Without this step the value would be taken in the
            // logbook's unit.
            if (info.unit.isEmpty()
                && info.name.contains(QLatin1String("celsius"), Qt::CaseInsensitive))
                info.unit = QStringLiteral("c");
            const auto t = temperatureValue(text, info);
            // Keeps the coldest reading as the dive's water temperature: 14, 11 and 12 degrees
            // leave 11.
            if (t && (!dive->waterCelsius || *t < *dive->waterCelsius))
                dive->waterCelsius = t;
        }
    }
    // Noted once, however many rows failed, so that a damaged profile does not flood the summary.
    if (unreadableSample)
        dive->unreadable << QStringLiteral("profile sample");
    double deepest = 0.0;
    for (const DiveSample& s : std::as_const(dive->samples))
        deepest = std::max(deepest, s.metres);
    // The depth is the deepest sample and the duration the time of the last one. Without samples
    // both stay unset, so that no dive of zero depth is made up.
    if (!dive->samples.isEmpty()) {
        dive->maxDepthMetres = deepest;
        dive->durationSeconds = dive->samples.last().seconds;
    }
}

} // namespace orvane
