/*
 * Keeps a slim SQLite copy of a logbook's dives: a wide row of list values with a hash of its
 * source, a packed statistics value, and a stored dive count. refresh() walks the whole logbook
 * and rewrites only dives whose hash differs, while refreshRow() follows a single dive; both write
 * through Writer inside transactions. A fingerprint stored in the same transaction as the last
 * changes tells isCurrent() whether the copy still matches the logbook. Reads by filter pass
 * through forEach(), which turns a ListFilter into a WHERE clause with bound values. Columns are
 * written and read by position, in the order of DiveListColumns::storedValues().
 */
#include "ListCache.h"

#include "DiveListColumns.h"
#include "ListRowSource.h"
#include "LogbookFile.h"
#include "LogbookFingerprint.h"
#include "ReadOnlyLogbook.h"
#include "RecordErrors.h"
#include "SearchIndex.h"
#include "SqlNumbers.h"
#include "SqliteStatement.h"
#include "StatisticsRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace orvane {

namespace {

// Raised whenever the copy's table changes shape: an older copy is then
// made anew rather than read wrongly.
constexpr int CopyVersion = 4;
// Dives rewritten between two commits while bringing the copy up to date.
constexpr int RowsPerCommit = 5000;

// Owns a prepared statement and finalizes it on every way out, exceptions included. Finalizing
// null does nothing, so a failed prepare needs no special case. Don't copy one: both copies would
// finalize the same statement.
struct Statement
{
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

QString table()
{
    return quotedIdentifier(LogbookFile::tableName());
}

// How many dives the copy holds, kept as it changes: counting them would
// read the whole copy each time the list opens.
const char* const DiveCount = "\"Dive Count\"";

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quotedIdentifier(name);
    return quoted.join(u',');
}

// Binds by the variant's own type, because the untyped columns store whatever they are given: a
// number bound as text would sort and compare as text. An invalid variant becomes NULL.
void bindValue(sqlite3_stmt* s, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(s, index);
        break;
    case QMetaType::Double:
        sqlite3_bind_double(s, index, value.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(s, index, value.toLongLong());
        break;
    default: {
        // The UTF-8 buffer dies at the end of this block, before the statement is stepped, so
        // SQLITE_TRANSIENT is needed to make SQLite take its own copy.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// The reverse of bindValue(): the type comes from the stored value, not the column, so one column
// may give a number for one dive and text for the next. NULL comes back as an invalid variant.
QVariant valueAt(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    default:
        return columnText(s, column);
    }
}

// The WHERE clause of a filter and the values it binds, in order.
struct Where
{
    QString sql;
    QVariantList values;
};

// Each term is added together with its value, so the nth question mark belongs to the nth entry of
// values; a new term must hold exactly one. A filter with nothing set gives empty SQL, which
// selects all dives.
Where whereOf(const ListFilter& filter)
{
    QStringList terms;
    Where where;
    const auto term = [&](const char* sql, const QVariant& value) {
        terms << QString::fromUtf8(sql);
        where.values << value;
    };
    if (!filter.trip.isEmpty())
        term(R"("Trip" = ?)", filter.trip);
    // Tags are kept one a line, and a newline around both sides makes only whole tags match. With
    // tags "night" and "reef" the searched text is "\nnight\nreef\n": "\nreef\n" is found in it,
    // but "\nree\n" is not.
    if (!filter.tag.isEmpty())
        term(R"(instr(char(10) || "Tags" || char(10), char(10) || ? || char(10)) > 0)", filter.tag);
    if (!filter.site.isEmpty())
        term(R"(trim("Site Name") = ?)", filter.site.trimmed());
    if (!filter.buddy.isEmpty())
        term(R"(instr("Buddies", char(10) || ? || char(10)) > 0)", filter.buddy.trimmed());
    if (filter.year)
        term(R"("Year" = ?)", filter.year);
    // The limit is tested for being set, not for its value, so a minimum of 0 still filters. A
    // dive whose depth is NULL fails either comparison and drops out once a limit is set.
    if (filter.minDepth)
        term(R"("Depth Number" >= ?)", *filter.minDepth);
    if (filter.maxDepth)
        term(R"("Depth Number" <= ?)", *filter.maxDepth);
    if (!terms.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return where;
}

} // namespace

struct ListCache::RowStatement
{
    Statement select;
};

ListCache::ListCache(const QString& cachePath)
    : m_file(cachePath, &ListCache::setUp)
    , m_row(std::make_unique<RowStatement>())
{
    // Prepared once and reused by row(), which runs for single dives again and again. It names the
    // table and columns that setUp() creates, so it can't be prepared before them.
    m_row->select.s
        = m_file.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"Row\" = ?1")
                             .arg(quotedList(DiveListColumns::storedValues()), table()));
}

// Defined here because unique_ptr needs the complete RowStatement to destroy it, and that type is
// complete only in this source file.
ListCache::~ListCache() = default;

QString ListCache::pathFor(const QString& logbookPath)
{
    return CacheFile::pathFor(logbookPath, QStringLiteral(".list"));
}

// Compares the file's user_version with CopyVersion and returns at once when they agree. A new
// file reports 0 and so gets its tables here. The new number is written in the same transaction as
// the tables, so a setup cut short never passes for a finished one.
void ListCache::setUp(CacheFile& file)
{
    Statement version;
    version.s = file.prepare(QStringLiteral("PRAGMA user_version"));
    if (sqlite3_step(version.s) != SQLITE_ROW)
        file.fail();
    if (sqlite3_column_int(version.s, 0) == CopyVersion)
        return;
    // Made by another version (or new): made anew.
    file.exec("BEGIN");
    file.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table());
    file.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(DiveCount)));
    file.exec(QStringLiteral("DROP TABLE IF EXISTS \"Statistics\""));
    // The tables start out empty, so a fingerprint left behind would let isCurrent() vouch for a
    // copy without dives.
    file.exec("DELETE FROM fingerprint");
    QStringList columns;
    for (const QString& name : DiveListColumns::storedValues())
        columns << quotedIdentifier(name);
    // Untyped columns keep each value as it was stored: a number kept as
    // text in the logbook stays text here, and sorts as it does there.
    file.exec(QStringLiteral("CREATE TABLE %1 (\"Row\" INTEGER PRIMARY KEY, "
                             "\"Hash\" INTEGER NOT NULL, %2)")
                  .arg(table(), columns.join(u',')));
    // The years filter by it, and a slim index is what the logbook's order
    // and the count read instead of every row.
    file.exec(QStringLiteral("CREATE INDEX \"Years\" ON %1 (\"Year\")").arg(table()));
    // The CHECK allows a single row, which count() reads and the refreshes update. It starts at 0
    // to agree with the empty table.
    file.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY CHECK (id = 1), "
                             "dives INTEGER NOT NULL); INSERT INTO %1 VALUES (1, 0)")
                  .arg(QLatin1String(DiveCount)));
    // What the statistics count of each dive, its gas use included, packed
    // in one short value (StatisticsRow::packed()) in a table of its own, so
    // that counting reads neither the list's wide rows nor the logbook's
    // profiles.
    file.exec(QStringLiteral(
        R"(CREATE TABLE "Statistics" ("Row" INTEGER PRIMARY KEY, "Dive" BLOB NOT NULL))"));
    file.exec(QStringLiteral("PRAGMA user_version = %1").arg(CopyVersion));
    file.exec("COMMIT");
}

QByteArray ListCache::fingerprint() const
{
    return m_file.fingerprint();
}

void ListCache::setFingerprint(const QByteArray& fingerprint)
{
    m_file.setFingerprint(fingerprint);
}

// An empty fingerprint means that no full refresh has been recorded. It is tested first, so the
// logbook is not looked at in that case and two empty fingerprints never count as a match.
bool ListCache::isCurrent(const QString& logbookPath) const
{
    const QByteArray stored = fingerprint();
    return !stored.isEmpty() && stored == LogbookFingerprint::of(logbookPath);
}

namespace {

// Writes and removes a dive in the list table and the statistics table together, so the two hold
// the same dives. Failures are not thrown but remembered in m_ok, which never turns true again;
// the caller must check ok() before it commits and roll back when it is false.
class Writer
{
public:
    explicit Writer(sqlite3* db)
    {
        const QStringList names = DiveListColumns::storedValues();
        QStringList marks;
        // ?1 and ?2 are the rowid and the hash, so the values begin at ?3. write() binds with the
        // same offset; a column added ahead of them must change both.
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 3);
        const QByteArray insert = QStringLiteral("INSERT OR REPLACE INTO %1 (\"Row\", \"Hash\", "
                                                 "%2) VALUES (?1, ?2, %3)")
                                      .arg(table(), quotedList(names), marks.join(u','))
                                      .toUtf8();
        const QByteArray remove
            = QStringLiteral("DELETE FROM %1 WHERE \"Row\" = ?1").arg(table()).toUtf8();
        const auto prepare = [db](const char* sql, Statement& statement) {
            return sqlite3_prepare_v2(db, sql, -1, &statement.s, nullptr) == SQLITE_OK;
        };
        m_ok = prepare(insert.constData(), m_insert) && prepare(remove.constData(), m_remove)
            && prepare(R"(INSERT OR REPLACE INTO "Statistics" VALUES (?1, ?2))", m_insertCounted)
            && prepare(R"(DELETE FROM "Statistics" WHERE "Row" = ?1)", m_removeCounted);
    }
    bool ok() const { return m_ok; }

    void write(qint64 rowId, quint64 hash, const QVariantList& values, const StatisticsRow& counted)
    {
        sqlite3_bind_int64(m_insert.s, 1, rowId);
        // SQLite integers are signed, so a hash above the signed range is stored as a negative
        // number with the same bits: 2^64 - 1 becomes -1.
        sqlite3_bind_int64(m_insert.s, 2, qint64(hash));
        for (int i = 0; i < values.size(); ++i)
            bindValue(m_insert.s, i + 3, values[i]);
        step(m_insert.s);

        const QByteArray packed = counted.packed();
        sqlite3_bind_int64(m_insertCounted.s, 1, rowId);
        sqlite3_bind_blob(m_insertCounted.s, 2, packed.constData(), int(packed.size()),
                          SQLITE_TRANSIENT);
        step(m_insertCounted.s);
    }
    void remove(qint64 rowId)
    {
        for (Statement* statement : {&m_remove, &m_removeCounted}) {
            sqlite3_bind_int64(statement->s, 1, rowId);
            step(statement->s);
        }
    }

private:
    void step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            m_ok = false;
        // A statement must be reset before it can be bound again. Clearing the bindings keeps a
        // value of the previous dive from reaching the next one.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    Statement m_insert, m_remove;
    Statement m_insertCounted, m_removeCounted;
    bool m_ok = true;
};

} // namespace

// Brings the whole copy up to date, and returns true when it got to the end or false when
// cancelled. Rowids of rewritten and of removed dives are appended to changed when it is given.
// Work is committed in batches, so an error undoes only what was written since the last commit.
bool ListCache::refresh(const ReadOnlyLogbook& logbook, const QByteArray& fingerprint,
                        const std::atomic_bool* cancel, std::vector<qint64>* changed)
{
    KnownRows known(m_file, QStringLiteral("SELECT \"Row\", \"Hash\" FROM %1").arg(table()));
    // The logbook is read a slice at a time, each slice a read of its own, so
    // that the main window never waits long to write.
    ListRowSource source(logbook, ListRowSource::Reading::Slices);
    Writer writer(m_file.handle());
    if (!writer.ok())
        m_file.fail();
    WriteBatches batches(m_file, RowsPerCommit);
    qint64 last = std::numeric_limits<qint64>::min();
    try {
        // A full slice means there may be more, a shorter one ends the loop; the starting value
        // only lets the first slice run. A logbook of exactly two slices therefore takes a third,
        // empty read to finish.
        for (int read = ListRowSource::RowsPerSlice; read == ListRowSource::RowsPerSlice;) {
            read = 0;
            source.start(last);
            while (source.next()) {
                ++read;
                last = source.rowId();
                if (!known.changed(last, source.hash()))
                    continue;
                // Read only after the hash has shown a difference, so an unchanged dive costs no
                // reading of its values or statistics.
                const QVariantList values = source.values();
                writer.write(last, source.hash(), values, source.statistics());
                if (changed)
                    changed->push_back(last);
                batches.wrote();
            }
            // Looked at between slices only, when no read of the logbook is under way. The dives
            // written so far are kept, and the next refresh skips them by their hashes; the
            // fingerprint is not set, as the copy is unfinished.
            if (cancel && cancel->load()) {
                batches.commit();
                return false;
            }
        }
    } catch (...) {
        batches.rollback();
        throw;
    }
    // Can be asked only once the whole logbook has been read: earlier, a dive not reached yet
    // would look the same as a deleted one.
    for (qint64 rowId : known.gone()) {
        writer.remove(rowId);
        if (changed)
            changed->push_back(rowId);
    }
    if (!writer.ok()) {
        batches.rollback();
        m_file.fail();
    }
    try {
        // Counted anew instead of adjusted, since INSERT OR REPLACE doesn't tell a new dive from a
        // rewritten one and a cancelled refresh may have committed dives without counting them.
        m_file.exec(QStringLiteral("UPDATE %1 SET dives = (SELECT count(*) FROM %2)")
                        .arg(QLatin1String(DiveCount), table()));
    } catch (...) {
        batches.rollback();
        throw;
    }
    // Set last, in the transaction that completes the copy. The caller took it before the reading
    // began, so it doesn't vouch for changes made to the logbook between slices.
    setFingerprint(fingerprint);
    batches.commit();
    return true;
}

// Follows one dive: it is rewritten when the logbook has it and removed when not, so the same call
// serves a write and a deletion. It begins its own transaction, and SQLite doesn't nest them, so
// none may be open on the copy.
void ListCache::refreshRow(const ReadOnlyLogbook& logbook, qint64 rowId,
                           const QByteArray& fingerprint)
{
    ListRowSource source(logbook, ListRowSource::Reading::One);
    source.start(rowId);
    const bool found = source.next();
    Writer writer(m_file.handle());
    m_file.exec("BEGIN");
    // Must be asked before the write or removal, which would change the answer.
    const bool held = !row(rowId).isEmpty();
    if (found) {
        const QVariantList values = source.values();
        writer.write(rowId, source.hash(), values, source.statistics());
    } else {
        writer.remove(rowId);
    }
    // Finishes the logbook's read before the copy commits.
    while (source.next()) { }
    if (!writer.ok()) {
        m_file.exec("ROLLBACK");
        m_file.fail();
    }
    // The count moves only when the dive came or went. With 1,204 dives, a new one gives 1,205, a
    // deleted one 1,203, and an edit leaves 1,204.
    if (found != held)
        m_file.exec(QStringLiteral("UPDATE %1 SET dives = dives %2 1")
                        .arg(QLatin1String(DiveCount), QLatin1String(found ? "+" : "-")));
    // An empty fingerprint leaves the stored one as it was.
    if (!fingerprint.isEmpty())
        setFingerprint(fingerprint);
    m_file.exec("COMMIT");
}

qint64 ListCache::count() const
{
    Statement query;
    const QByteArray sql
        = QStringLiteral("SELECT dives FROM %1").arg(QLatin1String(DiveCount)).toUtf8();
    if (sqlite3_prepare_v2(m_file.handle(), sql.constData(), -1, &query.s, nullptr) != SQLITE_OK
        || sqlite3_step(query.s) != SQLITE_ROW)
        m_file.fail();
    return sqlite3_column_int64(query.s, 0);
}

// Gives the lowest rowids in rising order, which is the logbook's own order. SQLite takes a
// negative limit as no limit.
std::vector<qint64> ListCache::firstRowIds(int limit) const
{
    Statement query;
    const QByteArray sql
        = QStringLiteral("SELECT \"Row\" FROM %1 ORDER BY \"Row\" LIMIT ?1").arg(table()).toUtf8();
    if (sqlite3_prepare_v2(m_file.handle(), sql.constData(), -1, &query.s, nullptr) != SQLITE_OK)
        m_file.fail();
    sqlite3_bind_int(query.s, 1, limit);
    return m_file.rowIds(query.s);
}

std::vector<qint64> ListCache::matching(const ListFilter& filter) const
{
    std::vector<qint64> ids;
    forEach(filter, {}, [&ids](qint64 rowId, const QVariantList&) { ids.push_back(rowId); });
    return ids;
}

// Gives the values in the order of storedValues(), or an empty list when the copy doesn't hold the
// dive; refreshRow() relies on that difference.
QVariantList ListCache::row(qint64 rowId) const
{
    sqlite3_stmt* s = m_row->select.s;
    sqlite3_bind_int64(s, 1, rowId);
    QVariantList values;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const int columns = sqlite3_column_count(s);
        for (int i = 0; i < columns; ++i)
            values << valueAt(s, i);
    }
    // Reset before the error check, so the shared statement is ready for the next call even when
    // fail() throws, and doesn't keep a read open on the copy.
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_file.fail();
    return values;
}

void ListCache::forEach(const ListFilter& filter, const QStringList& values,
                        const std::function<void(qint64, const QVariantList&)>& take) const
{
    const QStringList known = DiveListColumns::storedValues();
    // SQLite can take a double-quoted name that is no column for a string literal and return the
    // name itself for every dive, so unknown names are refused here instead of relying on the
    // prepare to fail.
    for (const QString& value : values) {
        if (!known.contains(value))
            throw RecordErrors::databaseFailure(
                path(), QStringLiteral("no such value in the list: %1").arg(value));
    }
    const Where where = whereOf(filter);
    QString columns = QStringLiteral("\"Row\"");
    if (!values.isEmpty())
        columns += u',' + quotedList(values);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY \"Row\"")
                               .arg(columns, table(), where.sql)
                               .toUtf8();
    Statement query;
    if (sqlite3_prepare_v2(m_file.handle(), sql.constData(), -1, &query.s, nullptr) != SQLITE_OK)
        m_file.fail();
    for (int i = 0; i < where.values.size(); ++i)
        bindValue(query.s, i + 1, where.values[i]);
    // One list is refilled for each dive, so take must copy what it wants to keep. The rowid is
    // column 0, which puts the first asked value in column 1.
    QVariantList row;
    int rc;
    while ((rc = sqlite3_step(query.s)) == SQLITE_ROW) {
        row.clear();
        for (int i = 0; i < values.size(); ++i)
            row << valueAt(query.s, i + 1);
        take(sqlite3_column_int64(query.s, 0), row);
    }
    if (rc != SQLITE_DONE)
        m_file.fail();
}

// Gives one entry for each matching dive, in rowid order, with NULLs and repeats kept.
QVariantList ListCache::values(const QString& value, const ListFilter& filter) const
{
    QVariantList all;
    forEach(filter, {value}, [&all](qint64, const QVariantList& row) { all << row.front(); });
    return all;
}

QStringList ListCache::choices(Choice choice) const
{
    const char* sql = nullptr;
    switch (choice) {
    case Choice::Trip:
        sql = R"(SELECT DISTINCT "Trip" FROM %1 WHERE "Trip" IS NOT NULL)";
        break;
    case Choice::Site:
        // Trimmed as whereOf() trims the stored name, so "Reef" and "Reef " are offered once and
        // choosing it finds the dives of both. A NULL name fails the comparison and is left out.
        sql = R"(SELECT DISTINCT trim("Site Name") FROM %1 WHERE trim("Site Name") <> '')";
        break;
    case Choice::Year:
        sql = R"(SELECT DISTINCT "Year" FROM %1 WHERE "Year" IS NOT NULL ORDER BY "Year" DESC)";
        break;
    case Choice::Tag:
    case Choice::Buddy:
        // Kept a line each: split here, where there are few distinct ones.
        sql = choice == Choice::Tag
            ? R"(SELECT DISTINCT "Tags" FROM %1 WHERE "Tags" IS NOT NULL)"
            : R"(SELECT DISTINCT "Buddies" FROM %1 WHERE "Buddies" IS NOT NULL)";
        break;
    }
    Statement query;
    const QByteArray text = QString::fromUtf8(sql).arg(table()).toUtf8();
    if (sqlite3_prepare_v2(m_file.handle(), text.constData(), -1, &query.s, nullptr) != SQLITE_OK)
        m_file.fail();
    QStringList found;
    // DISTINCT compares whole lists, so "Ann\nBob" and "Bob" both come back; the set keeps Bob
    // from being offered twice.
    QSet<QString> seen;
    int rc;
    while ((rc = sqlite3_step(query.s)) == SQLITE_ROW) {
        for (const QString& item : columnText(query.s, 0).split(u'\n', Qt::SkipEmptyParts)) {
            if (!seen.contains(item)) {
                seen.insert(item);
                found << item;
            }
        }
    }
    if (rc != SQLITE_DONE)
        m_file.fail();
    // Years keep the query's order, newest first; the other choices are sorted as the user's
    // locale orders words.
    if (choice != Choice::Year)
        std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
            return QString::localeAwareCompare(a, b) < 0;
        });
    return found;
}

} // namespace orvane
