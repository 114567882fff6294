/*
 * Merges the dives of a DiveReader into the logbook inside a single transaction. The table's
 * columns are matched to our field names first; then the dives already there are loaded into a
 * KnownDives index, along with the highest number. Each dive read is looked up in that index,
 * mapped to a row and inserted with its details, and joins the index itself, so repeats within the
 * source are found too. At the end the new rows are put in date order, numbers are given out and
 * the transaction is committed. Leaving earlier, by return or exception, makes the connection roll
 * back.
 */
#include "LogbookImport.h"

#include "DetailsStore.h"
#include "DetailsTables.h"
#include "DiveChecks.h"
#include "DiveMapper.h"
#include "FieldKinds.h"
#include "InterchangeErrors.h"
#include "KnownDives.h"
#include "LogbookConnection.h"
#include "LogbookFile.h"
#include "RecordErrors.h"
#include "SqliteStatement.h"
#include "ValueText.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace orvane {

namespace {

std::optional<double> optionalNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Midnight counts as no time given. 14:35 gives 875.
std::optional<int> minuteOfDay(const QTime& time)
{
    if (!time.isValid() || time == QTime(0, 0))
        return std::nullopt;
    return time.hour() * 60 + time.minute();
}

// As minuteOfDay(), but to the second: 14:35:20 gives 52520.
std::optional<int> secondOfDay(const QTime& time)
{
    if (!time.isValid() || time == QTime(0, 0))
        return std::nullopt;
    return time.msecsSinceStartOfDay() / 1000;
}

// The computer and the second of entry of the dives here that have them,
// which tell a downloaded dive that is already here.
void readDownloads(LogbookConnection& connection, QHash<qint64, KnownDives::Dive>* here)
{
    if (!DetailsTables::exist(connection.db()))
        return;
    SqliteStatement& downloads = connection.prepare(
        QStringLiteral("SELECT \"Dive\", \"Computer Serial\", \"Entry Time\" FROM %1 "
                       "WHERE \"Computer Serial\" <> ''")
            .arg(quotedIdentifier(DetailsTables::values())));
    int rc;
    while ((rc = downloads.step()) == SQLITE_ROW) {
        const auto dive = here->find(downloads.column(0).toLongLong());
        if (dive == here->end())
            continue;
        dive->computerSerial = downloads.column(1).toString();
        dive->secondOfDay = secondOfDay(
            QTime::fromString(downloads.column(2).toString(), QStringLiteral("HH:mm:ss")));
    }
    downloads.reset();
    // The loop ends on errors as well as after the last row; without this a failed read would look
    // like a short list.
    if (rc != SQLITE_DONE)
        connection.fail();
}

// What is kept of each inserted dive until the reader is done, since order and numbers are settled
// only then. rowId is replaced when the dive is moved.
struct Inserted
{
    qint64 rowId;
    QDate date;
    QTime time;
    int ordinal;
    bool needsNumber;
};

} // namespace

LogbookImport::LogbookImport(QString logbookPath, LogbookUnits units)
    : m_path(std::move(logbookPath))
    , m_units(units)
{
}

ImportSummary LogbookImport::run(DiveReader& reader, const Progress& progress)
{
    ImportSummary summary;
    // Canonical paths are compared, so that a link or a relative path to the open logbook is
    // recognised too.
    if (!reader.sourceLogbook().isEmpty()
        && QFileInfo(reader.sourceLogbook()).canonicalFilePath()
            == QFileInfo(m_path).canonicalFilePath())
        throw InterchangeErrors::notExpectedFile(
            reader.sourceLogbook(), reader.formatName(),
            QStringLiteral("it is the logbook open here, whose dives are in it already"));
    LogbookConnection connection(m_path, LogbookConnection::Mode::ReadWrite);

    // The table's own spelling of each of our fields.
    const QString table = quotedIdentifier(LogbookFile::tableName());
    QHash<QString, QString> columnOf;
    {
        SqliteStatement& info
            = connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        info.bind(1, LogbookFile::tableName());
        while (info.step() == SQLITE_ROW) {
            const QString name = info.column(0).toString();
            const QString ours = FieldKinds::canonicalName(name);
            if (!ours.isEmpty())
                columnOf.insert(ours, name);
        }
        info.reset();
    }
    if (columnOf.isEmpty())
        throw RecordErrors::tableMissing(m_path, LogbookFile::tableName());

    // Takes the write lock before the dives are read, so no other program can add or renumber any
    // between the look at the logbook and the inserts. A plain BEGIN would take it only at the
    // first write.
    connection.exec("BEGIN IMMEDIATE");

    // What is there already: for duplicates and the highest number. The
    // time of entry lives in the memo's block of imported details.
    KnownDives known;
    QSet<double> numbersHere;
    double highest = 0.0;
    QHash<qint64, KnownDives::Dive> here;
    {
        // A column the table lacks is selected as NULL, so the result keeps its positions.
        const auto column = [&](const char* name) {
            const QString c = columnOf.value(QString::fromLatin1(name));
            return c.isEmpty() ? QStringLiteral("NULL") : quotedIdentifier(c);
        };
        const QString memo = column("Memo");
        // Of the memo only the part from the details heading on is loaded. Without the heading
        // instr() gives 0, nullif() makes that NULL, and substr() returns NULL instead of the
        // whole memo.
        SqliteStatement& existing = connection.prepare(
            QStringLiteral(
                "SELECT rowid, %1, %2, %3, %4, substr(%5, nullif(instr(%5, ?1), 0)) FROM %6")
                .arg(column("Date"), column("Dive Number"), column("Depth"), column("Time (TBT)"),
                     memo, table));
        existing.bind(1, DiveMapper::detailsHeading());
        int rc;
        while ((rc = existing.step()) == SQLITE_ROW) {
            KnownDives::Dive dive;
            dive.date = ValueText::date(existing.column(1).toString());
            dive.number = optionalNumber(existing.column(2));
            dive.depth = optionalNumber(existing.column(3));
            dive.minutes = optionalNumber(existing.column(4));
            dive.minuteOfDay = minuteOfDay(DiveMapper::timeOfEntry(existing.column(5).toString()));
            if (dive.number) {
                highest = std::max(highest, *dive.number);
                numbersHere.insert(*dive.number);
            }
            here.insert(existing.column(0).toLongLong(), dive);
        }
        existing.reset();
        if (rc != SQLITE_DONE)
            connection.fail();
    }
    // Has to come before the dives go into known, which otherwise would lack their computers and
    // seconds.
    readDownloads(connection, &here);
    for (const KnownDives::Dive& dive : std::as_const(here))
        known.add(dive);
    QSet<double> shared;

    // One prepared insert per set of fields; a file mostly gives the same set.
    QHash<QString, SqliteStatement*> inserts;
    DetailsStore::Writer details(connection.db());
    std::vector<Inserted> inserted;
    ImportedDive dive;
    while (reader.next(&dive)) {
        // A row of another logbook of ours is copied as the diver kept it.
        const bool stored = !dive.storedRow.isEmpty();
        if (!stored)
            DiveChecks::complete(&dive);
        const auto named = [&](QStringList* into, const QStringList& what) {
            for (const QString& value : what)
                *into << QStringLiteral("dive %1: %2").arg(dive.label(), value);
        };
        named(&summary.unreadable, dive.unreadable);
        named(&summary.outOfRange, dive.outOfRange);
        named(&summary.cut, dive.cut);
        // Depth and minutes are left unset until the dive is mapped, so the first find() counts
        // only for a dive with a computer serial.
        KnownDives::Dive key;
        key.date = dive.date;
        key.minuteOfDay = minuteOfDay(dive.time);
        key.number = dive.number;
        key.computerSerial = dive.details.computerSerial;
        key.secondOfDay = secondOfDay(dive.time);
        // A downloaded dive already here is known by its computer and start
        // alone, before the work of mapping it.
        const bool downloadedHere
            = !key.computerSerial.isEmpty() && known.find(key).match == KnownDives::Match::Same;
        if (dive.isEmpty() || downloadedHere) {
            if (downloadedHere)
                ++summary.duplicates;
            else
                summary.emptyEntries
                    << (dive.number ? QStringLiteral("dive ") : QString()) + dive.label();
            if (progress && !progress(reader.progress())) {
                summary.cancelled = true;
                return summary;
            }
            continue;
        }
        QMap<QString, QVariant> row = stored ? dive.storedRow : DiveMapper::toRow(dive, m_units);
        for (auto it = row.begin(); it != row.end();) {
            if (columnOf.contains(it.key()))
                ++it;
            else
                it = row.erase(it);
        }
        // Taken from the row and not from the dive, because the dives already here were read from
        // the table: both sides then are as the logbook stores them.
        key.depth = optionalNumber(row.value(QStringLiteral("Depth")));
        key.minutes = optionalNumber(row.value(QStringLiteral("Time (TBT)")));
        const KnownDives::Found found = known.find(key);
        if (found.match == KnownDives::Match::Same) {
            ++summary.duplicates;
        } else {
            if (found.match == KnownDives::Match::Possible)
                summary.possibleDuplicates << QStringLiteral("dive %1: possible duplicate of %2")
                                                  .arg(dive.label(),
                                                       found.number ? QStringLiteral("dive ")
                                                               + ValueText::shortest(*found.number)
                                                                    : QStringLiteral("a dive of ")
                                                               + dive.date.toString(Qt::ISODate));
            known.add(key);
            if (!dive.notCarried.isEmpty())
                summary.notCarried
                    << QStringLiteral("dive %1: %2")
                           .arg(dive.label(), dive.notCarried.join(QStringLiteral(", ")));
            // Numbers from the source raise highest too, so that dives numbered later do not
            // collide with them. numbersHere stays as it was before the import, so two imported
            // dives with the same new number are not counted as sharing.
            if (dive.number) {
                highest = std::max(highest, *dive.number);
                if (numbersHere.contains(*dive.number)) {
                    ++summary.sharingDives;
                    shared.insert(*dive.number);
                }
            }
            // QMap keeps its keys sorted, so the same set of fields always gives the same
            // signature, and the values bound below come in the order of the marks.
            const QString signature = row.keys().join(u'\x1f');
            // A new signature starts as a null pointer in the hash; assigning through the
            // reference stores the statement for the next dive with these fields.
            SqliteStatement*& insert = inserts[signature];
            if (!insert) {
                QStringList names, marks;
                for (auto it = row.cbegin(); it != row.cend(); ++it) {
                    names << quotedIdentifier(columnOf.value(it.key()));
                    marks << QStringLiteral("?%1").arg(marks.size() + 1);
                }
                // SQLite has no INSERT with an empty column list, hence DEFAULT VALUES for an
                // empty row.
                insert = &connection.prepare(
                    row.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(u','), marks.join(u',')));
            }
            int index = 1;
            for (const QVariant& value : std::as_const(row))
                insert->bind(index++, value);
            connection.run(*insert);
            // Read before the details are written, since any further insert on the connection may
            // change it.
            const qint64 rowId = connection.lastInsertRowId();
            // In the import's own transaction: a dive and its details come
            // in together or not at all.
            details.write(rowId, stored ? dive.details : DiveMapper::toDetails(dive));
            inserted.push_back({rowId, dive.date, dive.time, dive.ordinal, !dive.number});
        }
        if (progress && !progress(reader.progress())) {
            summary.cancelled = true;
            return summary; // the connection rolls back
        }
    }

    // Appended in date order: dives the file gives out of order are moved
    // into place within the same transaction.
    std::vector<Inserted> ordered = inserted;
    // Dives without a valid date go to the end, and the stable sort leaves dives that compare as
    // equal in the order they were read.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Inserted& a, const Inserted& b) {
        if (a.date.isValid() != b.date.isValid())
            return a.date.isValid();
        if (a.date != b.date)
            return a.date < b.date;
        return a.time.isValid() && b.time.isValid() && a.time < b.time;
    });
    const bool inOrder
        = std::equal(ordered.begin(), ordered.end(), inserted.begin(),
                     [](const Inserted& a, const Inserted& b) { return a.rowId == b.rowId; });
    if (!inOrder) {
        // The inserts named no columns beyond these, so the copy gets the table's defaults for the
        // others just as the first row did.
        QStringList quoted;
        for (const QString& column : std::as_const(columnOf))
            quoted << quotedIdentifier(column);
        const QString columns = quoted.join(u',');
        SqliteStatement& copy = connection.prepare(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE rowid = ?1")
                .arg(table, columns));
        SqliteStatement& remove
            = connection.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table));
        // Moving means copying to a new rowid at the end and deleting the old row. If rows 11, 12
        // and 13 belong in the order 13, 11, 12, they become 14, 15 and 16. The copy has to come
        // first: it reads the old row, and while that row exists its rowid cannot be given out
        // again.
        for (Inserted& entry : ordered) {
            copy.bind(1, entry.rowId);
            connection.run(copy);
            const qint64 moved = connection.lastInsertRowId();
            remove.bind(1, entry.rowId);
            connection.run(remove);
            DetailsStore::move(connection.db(), entry.rowId, moved);
            entry.rowId = moved;
        }
    }
    const QString numberColumn = columnOf.value(QStringLiteral("Dive Number"));
    if (!numberColumn.isEmpty()) {
        SqliteStatement& number
            = connection.prepare(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2")
                                     .arg(table, quotedIdentifier(numberColumn)));
        // Goes in date order and after the move, as the UPDATE needs the final rowids. With 41 as
        // the highest, two dives without a number get 42 and 43.
        for (const Inserted& entry : ordered) {
            if (!entry.needsNumber)
                continue;
            number.bind(1, ++highest);
            number.bind(2, entry.rowId);
            connection.run(number);
        }
    }
    // The last chance to cancel; after the COMMIT nothing is rolled back.
    if (progress && !progress(1.0)) {
        summary.cancelled = true;
        return summary;
    }
    connection.exec("COMMIT");
    summary.sharedNumbers = QList<double>(shared.cbegin(), shared.cend());
    std::sort(summary.sharedNumbers.begin(), summary.sharedNumbers.end());
    summary.notices = reader.notices();
    summary.notDives = reader.notDives();
    summary.imported = int(ordered.size());
    // The front is the first dive in the new order; 0 means that nothing was imported.
    summary.firstRowId = ordered.empty() ? 0 : ordered.front().rowId;
    return summary;
}

} // namespace orvane
