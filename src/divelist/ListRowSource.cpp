/*
 * Reads dives from a logbook through one prepared query that lays the rowid, the fields, the
 * details and the drawn profile side by side in fixed column positions. start() binds a rowid,
 * next() steps to a dive and hashes it with its cylinders and tags, and values() and then
 * statistics() turn the row the statement still stands on into what is to be written. values()
 * leaves the cylinders it read in m_cylindersRead, where statistics() picks them up. Where the
 * logbook lacks a column or the details tables, NULL takes the place, so that the positions hold
 * for every logbook.
 */
#include "ListRowSource.h"

#include "DetailsTables.h"
#include "DiveDetails.h"
#include "DiveListColumns.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "ReadOnlyLogbook.h"
#include "SqlNumbers.h"
#include "StatisticsRow.h"

#include <QRegularExpression>
#include <cstring>
#include <sqlite3.h>

namespace orvane {

namespace {

// Changes whenever what is kept of a dive changes: every dive of an older
// copy then hashes anew and is written again.
constexpr unsigned char ValuesVersion = 2;

// The dive's details beside its fields; the twelve values DiveDetails keeps
// of the dive itself, trip name last.
const char* const DetailsColumns
    = R"(v."Entry Time", v."Duration s", v."Mean Depth m", v."Latitude deg", v."Longitude deg",
         v."Computer Model", v."Computer Serial", v."Suit", v."Weight kg", v."Visibility m",
         v."Rating", t."Name")";
// Must equal the number of columns named in DetailsColumns: it sizes the run of NULLs that stands
// in for them and places the profile after them.
constexpr int DetailsValues = 12;
// The columns of a dive: its rowid, the fields, the details, the profile.
int profileColumn()
{
    // With N fields the rowid is column 0, the fields are 1 to N, the details N + 1 to N + 12 and
    // the profile N + 13.
    return 1 + DiveListColumns::fieldCount() + DetailsValues;
}
// Left joins, so that a dive without details or without a trip is still read, with NULL in those
// columns.
const char* const DetailsJoin = R"( LEFT JOIN "Orvane Dive Details" v ON v."Dive" = d.rowid
          LEFT JOIN "Orvane Trips" t ON t."Trip" = v."Trip")";

// A running 64-bit FNV-1a hash: xor first, then multiply. The result depends on the order of what
// is added, so a change to that order makes every kept hash differ.
class Fnv
{
public:
    void add(const unsigned char* bytes, int size)
    {
        for (int i = 0; i < size; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 1099511628211ULL;
        }
    }
    // Every column of the row a statement stands on, from first up to end
    // (not included; -1 for the last).
    void addColumns(sqlite3_stmt* row, int first, int end = -1)
    {
        const int columns = end < 0 ? sqlite3_column_count(row) : end;
        for (int i = first; i < columns; ++i) {
            // The type goes in before the bytes, so that the number 1 differs from the text "1"
            // and NULL from an empty text.
            const unsigned char type = static_cast<unsigned char>(sqlite3_column_type(row, i));
            add(&type, 1);
            if (type != SQLITE_NULL)
                add(sqlite3_column_text(row, i), sqlite3_column_bytes(row, i));
            // Closes each column, so that "ab", "c" does not hash like "a", "bc".
            const unsigned char separator = 0;
            add(&separator, 1);
        }
    }
    // A long value, eight bytes a step: a drawn profile is kilobytes, and
    // every dive's is hashed each time the copy is brought up to date.
    void addLong(const unsigned char* bytes, int size)
    {
        int i = 0;
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            // Copied rather than read through a cast pointer, as the bytes need not be aligned for
            // a quint64.
            memcpy(&word, bytes + i, sizeof word);
            m_hash ^= word;
            m_hash *= 1099511628211ULL;
        }
        // The rest, up to seven bytes, goes in singly, and then the length: 20 bytes make two
        // words, four single bytes and the eight of the length. For size 0 the pointer, null for a
        // NULL profile, is never read.
        add(bytes + i, size - i);
        const auto length = quint64(size);
        add(reinterpret_cast<const unsigned char*>(&length), sizeof length);
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 14695981039346656037ULL;
};

// Keeps a missing value apart from a stored 0, which sqlite3_column_double() alone would return
// for both.
std::optional<double> realAt(sqlite3_stmt* row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(row, column);
}

QVariant orNull(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The buddies of a dive, one a line with a line around them, so that a
// filter finds one by its whole name: "Anna Keller, Tom" -> "\nAnna Keller\nTom\n".
QVariant buddyLines(const QVariant& stored)
{
    // "and" separates only with blanks on both sides, so a name that merely contains it stays
    // whole. The other separators need none.
    static const QRegularExpression separators(QStringLiteral("\\s*[,;&/]\\s*|\\s+and\\s+"));
    QStringList names;
    for (const QString& name : stored.toString().split(separators, Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    if (names.isEmpty())
        return QVariant();
    return QString(u'\n' + names.join(u'\n') + u'\n');
}

// Takes the year only from a date that begins like 2019-07-14, whatever follows the day: that
// gives 2019, while 14.07.2019 gives null.
QVariant yearOf(const QVariant& date)
{
    const QString text = date.toString().trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-\\d\\d-\\d\\d"));
    const QRegularExpressionMatch match = iso.match(text);
    return match.hasMatch() ? QVariant(match.captured(1).toInt()) : QVariant();
}

// Fields may hold numbers as text. storedValue() has already made a double of a numeric column,
// which passes through; text is parsed, and what does not parse becomes null.
QVariant numberOf(const QVariant& stored)
{
    if (stored.isNull())
        return QVariant();
    if (stored.typeId() == QMetaType::Double)
        return stored;
    const QByteArray text = stored.toString().toUtf8();
    const auto value = SqlNumbers::parse(std::string_view(text.constData(), size_t(text.size())));
    return value ? QVariant(*value) : QVariant();
}

// Air, where a cylinder names no mix.
constexpr double AirOxygen = 0.21;

} // namespace

ListRowSource::ListRowSource(const ReadOnlyLogbook& logbook, Reading reading)
    : m_logbook(logbook)
    , m_details(DetailsTables::exist(logbook.handle()))
{
    // The order of the columns here is what values(), statistics() and profileColumn() count on. A
    // field the logbook lacks is selected as NULL rather than left out, which would shift all that
    // follow.
    QStringList columns{QStringLiteral("d.rowid")};
    for (const QString& field : DiveListColumns::fields())
        columns << (logbook.hasColumn(field) ? QStringLiteral("d.") + logbook.column(field)
                                             : QStringLiteral("NULL"));
    QString select = QStringLiteral("SELECT ") + columns.join(u',') + u',';
    if (m_details)
        select += QString::fromUtf8(DetailsColumns);
    else
        select += QStringList(DetailsValues, QStringLiteral("NULL")).join(u',');
    // The drawn profile, last: only its mean depth is kept, for the
    // statistics' gas use.
    const QString profile = logbook.column(QStringLiteral("Dive Proffile"));
    select += u',' + (profile.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("d.") + profile);
    if (m_details)
        select += QStringLiteral(" FROM ") + logbook.table() + QStringLiteral(" d")
            + QString::fromUtf8(DetailsJoin);
    else
        select += QStringLiteral(" FROM ") + logbook.table() + QStringLiteral(" d");
    // A slice continues by rowid, not by offset: after one that ended at rowid 1500, start(1500)
    // reads the next 1000 dives above it, whatever gaps the rowids have.
    select += reading == Reading::Slices
        ? QStringLiteral(" WHERE d.rowid > ?1 ORDER BY d.rowid LIMIT %1").arg(RowsPerSlice)
        : QStringLiteral(" WHERE d.rowid = ?1");
    m_dives = logbook.prepare(select);
    // Without the details tables both statements stay null; next() and values() test for that, and
    // finalizing a null statement does nothing. The order by position keeps the hash steady and
    // settles which cylinder counts as the first listed.
    if (m_details) {
        m_cylinders = logbook.prepare(QStringLiteral(
            R"(SELECT "Volume m3", "Start Pressure Pa", "End Pressure Pa", "O2 Fraction",
                "He Fraction", "Breathed First" FROM "Orvane Cylinders"
                WHERE "Dive" = ?1 ORDER BY "Position")"));
        m_tags = logbook.prepare(QStringLiteral(
            R"(SELECT "Tag" FROM "Orvane Dive Tags" WHERE "Dive" = ?1 ORDER BY "Position")"));
    }
}

ListRowSource::~ListRowSource()
{
    sqlite3_finalize(m_dives);
    sqlite3_finalize(m_cylinders);
    sqlite3_finalize(m_tags);
}

void ListRowSource::start(qint64 rowId)
{
    // SQLite refuses to bind to a statement that is still being stepped, so the reset comes first.
    sqlite3_reset(m_dives);
    sqlite3_bind_int64(m_dives, 1, rowId);
    m_stepping = true;
}

bool ListRowSource::next()
{
    // Stepping a finished statement would run the query again from its beginning, so next() keeps
    // returning false until the next start().
    if (!m_stepping)
        return false;
    const int rc = sqlite3_step(m_dives);
    if (rc != SQLITE_ROW) {
        m_stepping = false;
        // Ends the query's read of the logbook at once instead of holding it open until the next
        // start().
        sqlite3_reset(m_dives);
        if (rc != SQLITE_DONE)
            m_logbook.fail(rc);
        return false;
    }
    Fnv hash;
    hash.add(&ValuesVersion, 1);
    const int profile = profileColumn();
    hash.addColumns(m_dives, 1, profile);
    hash.addLong(static_cast<const unsigned char*>(sqlite3_column_blob(m_dives, profile)),
                 sqlite3_column_bytes(m_dives, profile));
    // The rows of both lists belong to the dive's hash, so that a change to a cylinder or a tag
    // alone marks the dive as changed too.
    for (sqlite3_stmt* part : {m_cylinders, m_tags}) {
        if (!part)
            continue;
        sqlite3_reset(part);
        sqlite3_bind_int64(part, 1, rowId());
        int step;
        while ((step = sqlite3_step(part)) == SQLITE_ROW)
            hash.addColumns(part, 0);
        if (step != SQLITE_DONE)
            m_logbook.fail(step);
        // Marks the end of each list, so that cylinders and tags do not run together.
        const unsigned char end = 1;
        hash.add(&end, 1);
    }
    m_hash = hash.value();
    return true;
}

// Reads the row next() stopped at, so it must come before the next step, and takes the cylinders
// from the last values() call: without that call they would be those of an earlier dive.
StatisticsRow ListRowSource::statistics() const
{
    namespace Values = StatisticsValues;
    // The fields in DiveListColumns::fields() order, from column 1.
    enum { Date = 2, Site = 3, Buddy = 5, Depth = 6, Time = 7, Water = 8 };
    StatisticsRow row;
    row.depth = Values::numberAt(m_dives, Depth);
    row.minutes = Values::numberAt(m_dives, Time);
    row.water = Values::numberAt(m_dives, Water);
    Values::yearAndMonthAt(m_dives, Date, &row.year, &row.month);
    const std::string_view site = Values::nameAt(m_dives, Site);
    // The view owns no bytes; the row takes its own copy.
    row.site = QByteArray(site.data(), qsizetype(site.size()));
    const std::string_view buddy = Values::nameAt(m_dives, Buddy);
    row.buddy = QByteArray(buddy.data(), qsizetype(buddy.size()));
    const int d = 1 + DiveListColumns::fieldCount();
    row.durationSeconds = realAt(m_dives, d + 1);
    row.meanDepth = realAt(m_dives, d + 2);
    row.drawnMeanDepth = Values::drawnMeanDepth(
        QByteArray(static_cast<const char*>(sqlite3_column_blob(m_dives, profileColumn())),
                   sqlite3_column_bytes(m_dives, profileColumn())));
    row.cylinders = m_cylindersRead;
    return row;
}

qint64 ListRowSource::rowId() const
{
    return sqlite3_column_int64(m_dives, 0);
}

QVariantList ListRowSource::values()
{
    const int fields = DiveListColumns::fieldCount();
    QVariantList fieldValues;
    for (int i = 0; i < fields; ++i)
        fieldValues << storedValue(m_dives, 1 + i);
    const int d = 1 + fields; // the first details value
    // NULL reads as an empty text, which textOrNull() turns back into null below.
    const auto text = [this](int column) {
        return sqlite3_column_type(m_dives, column) == SQLITE_NULL ? QString()
                                                                   : columnText(m_dives, column);
    };

    // Filled in the member itself and cleared first, so that a dive without cylinders leaves none
    // of the previous dive's for statistics().
    QList<Cylinder>& cylinders = m_cylindersRead;
    cylinders.clear();
    if (m_cylinders) {
        sqlite3_reset(m_cylinders);
        sqlite3_bind_int64(m_cylinders, 1, rowId());
        while (sqlite3_step(m_cylinders) == SQLITE_ROW) {
            Cylinder c;
            c.volume = realAt(m_cylinders, 0);
            c.startPressure = realAt(m_cylinders, 1);
            c.endPressure = realAt(m_cylinders, 2);
            c.oxygen = realAt(m_cylinders, 3);
            c.helium = realAt(m_cylinders, 4);
            c.breathedFirst = sqlite3_column_int(m_cylinders, 5) != 0;
            cylinders << c;
        }
        sqlite3_reset(m_cylinders);
    }
    QStringList tags;
    if (m_tags) {
        sqlite3_reset(m_tags);
        sqlite3_bind_int64(m_tags, 1, rowId());
        while (sqlite3_step(m_tags) == SQLITE_ROW)
            tags << columnText(m_tags, 0);
        sqlite3_reset(m_tags);
    }

    // The first cylinder is the one breathed first, else the first listed.
    const Cylinder* first = cylinders.isEmpty() ? nullptr : &cylinders.front();
    for (const Cylinder& c : cylinders) {
        if (c.breathedFirst) {
            first = &c;
            break;
        }
    }
    // The duration in the details wins; only when it is missing do the minutes of the dive time
    // field stand in, and when neither gives a number the gas use is worked out without a time.
    std::optional<double> seconds = realAt(m_dives, d + 1);
    if (!seconds) {
        const QVariant minutes = numberOf(fieldValues.value(6));
        if (!minutes.isNull())
            seconds = LogbookUnits::secondsFromMinutes(minutes.toDouble());
    }
    // The gas use comes as a volume or as a pressure per second. Each kind has its own place in
    // the values below, so at most one of the two is set.
    const GasUse use(cylinders, seconds, realAt(m_dives, d + 2));
    const GasUse::Figure& sac = use.dive();

    // The model with the serial behind it, as in "Model (123)"; with no model just "(123)", with
    // no serial just the model.
    QString computer = text(d + 5);
    const QString serial = text(d + 6);
    if (!serial.isEmpty())
        computer += (computer.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' + serial + u')';

    // The order must be that of DiveListColumns::storedValues(), as nothing but the position tells
    // which value is which. With no cylinder the mix stays null; a cylinder that names no oxygen
    // counts as air, and one that names no helium as having none.
    QVariantList values = fieldValues;
    values << textOrNull(text(d)) // entry time
           << (sqlite3_column_type(m_dives, d + 1) == SQLITE_NULL
                   ? QVariant()
                   : QVariant(sqlite3_column_int64(m_dives, d + 1)))
           << orNull(realAt(m_dives, d + 2)) // mean depth
           << textOrNull(text(d + 11)) // trip
           << textOrNull(tags.join(u'\n')) << orNull(realAt(m_dives, d + 3))
           << orNull(realAt(m_dives, d + 4)) << textOrNull(computer)
           << textOrNull(text(d + 7)) // suit
           << orNull(realAt(m_dives, d + 8)) << orNull(realAt(m_dives, d + 9))
           << (sqlite3_column_type(m_dives, d + 10) == SQLITE_NULL
                   ? QVariant()
                   : QVariant(sqlite3_column_int(m_dives, d + 10)))
           << (first ? QVariant(first->oxygen.value_or(AirOxygen)) : QVariant())
           << (first ? orNull(first->volume) : QVariant())
           << (sac.kind == GasUse::Figure::Kind::Volume ? QVariant(sac.perSecond) : QVariant());
    // The values kept beside the columns.
    values << (first ? QVariant(first->helium.value_or(0.0)) : QVariant())
           << (sac.kind == GasUse::Figure::Kind::Pressure ? QVariant(sac.perSecond) : QVariant())
           << numberOf(fieldValues.value(5)) << buddyLines(fieldValues.value(4))
           << yearOf(fieldValues.value(1));
    return values;
}

} // namespace orvane
