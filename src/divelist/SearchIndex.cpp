/*
 * Keeps a full-text table and a table of row hashes in step with a logbook, and answers word
 * queries with rowids. A refresh walks the logbook in rowid order, hashes what it reads and hands
 * rows whose hash differs to the Writer, which replaces them in both tables; rows the logbook has
 * lost are removed once the walk is through. Refreshing a single row takes the same path inside
 * one transaction. The hash and the Writer both count on the column order of indexedSelect: rowid,
 * dive number, then the date and the texts.
 */
#include "SearchIndex.h"

#include "FieldKinds.h"
#include "ReadOnlyLogbook.h"
#include "RecordErrors.h"
#include "SearchText.h"
#include "SqlNumbers.h"

#include <limits>
#include <sqlite3.h>

namespace orvane {

namespace {

// Rows re-indexed between two commits while bringing the index up to date.
constexpr int RowsPerCommit = 5000;
// Rows read from the logbook in one read transaction.
constexpr int RowsPerRead = 1000;

// The text arrives already folded, so the tokenizer is told to leave diacritics alone. The prefix
// indexes of one to three characters speed up the starred terms of a query. detail = column
// records which column a word stands in but not its position: "body:" and "num:" filters work,
// phrases of several words do not.
const char* const Schema
    = "CREATE VIRTUAL TABLE IF NOT EXISTS dives USING fts5(body, num, "
      "tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2 3', detail = column);"
      "CREATE TABLE IF NOT EXISTS hashes (id INTEGER PRIMARY KEY, hash INTEGER NOT NULL);";

// The select over the logbook of what is indexed: the dive number, the date
// and every text field, memo included.
QString indexedSelect(const ReadOnlyLogbook& logbook)
{
    // The first three places are fixed. A logbook without a dive number or date gives NULL there
    // instead of shifting the later columns, which Writer::write reads by position.
    QStringList columns;
    columns << QStringLiteral("rowid") << logbook.columnOrNull(QStringLiteral("Dive Number"))
            << logbook.columnOrNull(QStringLiteral("Date"));
    for (const QString& field : FieldKinds::fieldNames()) {
        if (FieldKinds::kindOf(field) == FieldKind::Text && logbook.hasColumn(field))
            columns << logbook.column(field);
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), logbook.table());
}

// Changes whenever SearchText::fold folds differently: every row of an index
// made with the older folding then hashes anew and is indexed again.
constexpr unsigned char FoldingVersion = 2;

// FNV-1a over what is indexed of a row and the folding version: the same
// bytes give the same hash in every run and on every machine.
quint64 rowHash(sqlite3_stmt* row)
{
    quint64 hash = 14695981039346656037ULL;
    const auto add = [&hash](const unsigned char* bytes, int size) {
        for (int i = 0; i < size; ++i) {
            hash ^= bytes[i];
            // The product wraps modulo 2^64, as FNV expects of unsigned arithmetic.
            hash *= 1099511628211ULL;
        }
    };
    add(&FoldingVersion, 1);
    const int columns = sqlite3_column_count(row);
    // Column 0, the rowid, is left out: it is the key the hash is stored under.
    for (int i = 1; i < columns; ++i) {
        // The type has to be read before sqlite3_column_text, which may convert the value and
        // leave its type undefined. Hashing it keeps NULL apart from an empty text, and the number
        // 12 from the text "12".
        const unsigned char type = static_cast<unsigned char>(sqlite3_column_type(row, i));
        add(&type, 1);
        if (type != SQLITE_NULL) {
            const unsigned char* text = sqlite3_column_text(row, i);
            add(text, sqlite3_column_bytes(row, i));
        }
        // Closes the value, so that "ab" followed by "c" does not feed the same bytes as "a"
        // followed by "bc".
        const unsigned char separator = 0;
        add(&separator, 1);
    }
    return hash;
}

struct Statement
{
    // Stays null when preparing fails; finalizing null does nothing.
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

} // namespace

SearchIndex::SearchIndex(const QString& indexPath)
    : m_file(indexPath, [](CacheFile& file) {
        file.exec(Schema);
        // Reads hashes once, so that a table that cannot be read shows up on opening and not in
        // the middle of a refresh.
        file.exec("SELECT count(*) FROM hashes");
    })
{
}

QString SearchIndex::pathFor(const QString& logbookPath)
{
    return CacheFile::pathFor(logbookPath, QStringLiteral(".fts"));
}

namespace {

// Replaces and removes rows through four prepared statements. Errors are not thrown but kept in
// m_ok, which does not turn true again, so a caller has to ask ok() after writing. The transaction
// is the caller's as well.
class Writer
{
public:
    explicit Writer(sqlite3* db)
        : m_db(db)
    {
        prepare(&m_remove.s, "DELETE FROM dives WHERE rowid = ?1");
        prepare(&m_insert.s, "INSERT INTO dives (rowid, body, num) VALUES (?1, ?2, ?3)");
        prepare(&m_hash.s, "INSERT OR REPLACE INTO hashes (id, hash) VALUES (?1, ?2)");
        prepare(&m_forget.s, "DELETE FROM hashes WHERE id = ?1");
    }
    bool ok() const { return m_ok; }

    void remove(qint64 rowId)
    {
        run(m_remove.s, rowId);
        run(m_forget.s, rowId);
    }

    // Indexes the row the logbook statement stands on.
    void write(sqlite3_stmt* row, quint64 hash)
    {
        const qint64 rowId = sqlite3_column_int64(row, 0);
        // An FTS5 insert fails on a rowid that is already there, so the old entry goes first; for
        // a new row the delete finds nothing.
        run(m_remove.s, rowId);
        // The body starts at column 2. The dive number goes into num alone, where it matches
        // whole: typing 1 does not bring up dive 12 by its number.
        QStringList texts;
        const int columns = sqlite3_column_count(row);
        // The hash has read every value as text already; NULL stays a null
        // pointer.
        for (int i = 2; i < columns; ++i) {
            if (sqlite3_column_text(row, i))
                texts << columnText(row, i);
        }
        // The line break keeps the last word of one field from running into the first of the next.
        const QByteArray body = SearchText::fold(texts.join(QLatin1Char('\n'))).toUtf8();
        QByteArray number;
        if (sqlite3_column_text(row, 1)) {
            const QByteArray raw(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                 sqlite3_column_bytes(row, 1));
            // 12.5 becomes the token "12d5"; a value that does not parse leaves num empty.
            if (const auto value
                = SqlNumbers::parse(std::string_view(raw.constData(), size_t(raw.size()))))
                number = SearchText::numberToken(*value).toUtf8();
        }
        sqlite3_bind_int64(m_insert.s, 1, rowId);
        // SQLITE_STATIC makes no copy, so body and number must live until the step is done.
        sqlite3_bind_text(m_insert.s, 2, body.constData(), int(body.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_insert.s, 3, number.constData(), int(number.size()), SQLITE_STATIC);
        step(m_insert.s);
        sqlite3_bind_int64(m_hash.s, 1, rowId);
        // SQLite integers are signed: hashes from 2^63 up are stored as negative numbers with the
        // same bits.
        sqlite3_bind_int64(m_hash.s, 2, qint64(hash));
        step(m_hash.s);
    }

private:
    void prepare(sqlite3_stmt** s, const char* sql)
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, s, nullptr) != SQLITE_OK)
            m_ok = false;
    }
    void run(sqlite3_stmt* s, qint64 rowId)
    {
        sqlite3_bind_int64(s, 1, rowId);
        step(s);
    }
    void step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            m_ok = false;
        sqlite3_reset(s);
        // Drops the pointers to the caller's buffers, which are gone once write returns.
        sqlite3_clear_bindings(s);
    }

    sqlite3* m_db;
    Statement m_remove, m_insert, m_hash, m_forget;
    bool m_ok = true;
};

} // namespace

bool SearchIndex::refresh(const ReadOnlyLogbook& logbook, const std::atomic_bool* cancel,
                          const QByteArray& fingerprint)
{
    // Without a fingerprint the shortcut is not taken, and the hashes decide row by row.
    if (!fingerprint.isEmpty() && m_file.fingerprint() == fingerprint)
        return true;
    KnownRows known(m_file, QStringLiteral("SELECT id, hash FROM hashes"));
    // The logbook is read a slice at a time, each slice a read of its own, so
    // that the main window never waits long to write.
    StatementGuard rows{logbook.prepare(
        indexedSelect(logbook)
        + QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid LIMIT %1").arg(RowsPerRead))};
    Writer writer(m_file.handle());
    if (!writer.ok())
        m_file.fail();
    WriteBatches batches(m_file, RowsPerCommit);
    // Rowids may be negative, so the walk does not start from 0.
    qint64 last = std::numeric_limits<qint64>::min();
    // A slice that is not full is the last one. 2,500 rows are read as 1,000, 1,000 and 500; with
    // exactly 2,000 a third, empty slice ends the loop.
    for (int read = RowsPerRead; read == RowsPerRead;) {
        read = 0;
        sqlite3_bind_int64(rows.statement, 1, last);
        int rc;
        while ((rc = sqlite3_step(rows.statement)) == SQLITE_ROW) {
            ++read;
            last = sqlite3_column_int64(rows.statement, 0);
            const quint64 hash = rowHash(rows.statement);
            if (!known.changed(last, hash))
                continue;
            writer.write(rows.statement, hash);
            batches.wrote();
        }
        // Ends the read transaction of this slice, which is what lets a waiting writer in before
        // the next one.
        sqlite3_reset(rows.statement);
        if (rc != SQLITE_DONE) {
            batches.rollback();
            logbook.fail(rc);
        }
        // Looked at once a slice, so a cancel can wait for up to RowsPerRead rows. The finished
        // rows are committed with their hashes, but the fingerprint is not recorded and no row is
        // removed, since the walk may not have seen them all.
        if (cancel && cancel->load()) {
            batches.commit();
            return false;
        }
    }
    // Only valid after the whole walk: before that, rows not yet reached would look gone too.
    for (qint64 rowId : known.gone())
        writer.remove(rowId);
    if (!writer.ok()) {
        batches.rollback();
        m_file.fail();
    }
    if (!fingerprint.isEmpty())
        m_file.setFingerprint(fingerprint);
    batches.commit();
    return true;
}

void SearchIndex::refreshRow(const ReadOnlyLogbook& logbook, qint64 rowId,
                             const QByteArray& fingerprint)
{
    StatementGuard row{
        logbook.prepare(indexedSelect(logbook) + QStringLiteral(" WHERE rowid = ?1"))};
    sqlite3_bind_int64(row.statement, 1, rowId);
    // Read before BEGIN, so a failing read leaves no transaction open. SQLITE_DONE means that the
    // logbook no longer has the row.
    const int rc = sqlite3_step(row.statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        logbook.fail(rc);
    Writer writer(m_file.handle());
    m_file.exec("BEGIN");
    if (rc == SQLITE_ROW)
        writer.write(row.statement, rowHash(row.statement));
    else
        writer.remove(rowId);
    if (!writer.ok()) {
        m_file.exec("ROLLBACK");
        m_file.fail();
    }
    // Set between BEGIN and COMMIT, and only after the write has succeeded.
    if (!fingerprint.isEmpty())
        m_file.setFingerprint(fingerprint);
    m_file.exec("COMMIT");
}

std::vector<qint64> SearchIndex::match(const QString& expression) const
{
    Statement query;
    if (sqlite3_prepare_v2(m_file.handle(),
                           "SELECT rowid FROM dives WHERE dives MATCH ?1 ORDER BY rowid", -1,
                           &query.s, nullptr)
        != SQLITE_OK)
        m_file.fail();
    // Kept in a local because the binding holds only a pointer while rowIds steps through the
    // query.
    const QByteArray text = expression.toUtf8();
    sqlite3_bind_text(query.s, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    return m_file.rowIds(query.s);
}

} // namespace orvane
