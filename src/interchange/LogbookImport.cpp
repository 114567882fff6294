#include "LogbookImport.h"

#include "DetailsStore.h"
#include "DiveMapper.h"
#include "FieldKinds.h"
#include "LogbookConnection.h"
#include "LogbookFile.h"
#include "RecordErrors.h"
#include "SqliteStatement.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace orvane {

namespace {

// Depths closer than this (in the logbook's unit) are the same depth.
constexpr double SameDepth = 0.05;

QString plural(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

struct DuplicateKey
{
    QString date;
    std::optional<double> number;
    std::optional<double> depth;
};

// What the logbook already holds, by date: numbers and depths.
class KnownDives
{
public:
    void add(const DuplicateKey& key) { m_byDate[key.date].push_back({key.number, key.depth}); }

    // Same date, same depth within rounding, and the same number unless the
    // file gives none (a dive numbered by us on an earlier import).
    bool contains(const DuplicateKey& key) const
    {
        const auto found = m_byDate.constFind(key.date);
        if (found == m_byDate.cend())
            return false;
        for (const auto& known : *found) {
            const bool sameDepth = known.second.has_value() == key.depth.has_value()
                && (!key.depth || std::fabs(*known.second - *key.depth) <= SameDepth);
            const bool sameNumber
                = !key.number || (known.first && std::fabs(*known.first - *key.number) < 1e-9);
            if (sameDepth && sameNumber)
                return true;
        }
        return false;
    }

private:
    QHash<QString, std::vector<std::pair<std::optional<double>, std::optional<double>>>> m_byDate;
};

std::optional<double> optionalNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

struct Inserted
{
    qint64 rowId;
    QDate date;
    QTime time;
    int ordinal;
    bool needsNumber;
};

} // namespace

QString ImportSummary::text() const
{
    if (cancelled)
        return QStringLiteral("Import cancelled; nothing was imported.");
    QStringList parts;
    parts << QStringLiteral("Imported ") + plural(imported, "dive", "dives");
    if (duplicates > 0)
        parts << QStringLiteral("%1 already in the logbook").arg(duplicates);
    if (!unreadable.isEmpty()) {
        constexpr int Listed = 10;
        QStringList listed = unreadable.mid(0, Listed);
        if (unreadable.size() > Listed)
            listed << QStringLiteral("and %1 more").arg(unreadable.size() - Listed);
        parts << QStringLiteral("%1 could not be read (%2)")
                     .arg(plural(int(unreadable.size()), "value", "values"),
                          listed.join(QStringLiteral("; ")));
    }
    return parts.join(QStringLiteral("; "));
}

LogbookImport::LogbookImport(QString logbookPath, LogbookUnits units)
    : m_path(std::move(logbookPath))
    , m_units(units)
{
}

ImportSummary LogbookImport::run(DiveReader& reader, const Progress& progress)
{
    ImportSummary summary;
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

    connection.exec("BEGIN IMMEDIATE");

    // What is there already: for duplicates and the highest number.
    KnownDives known;
    double highest = 0.0;
    {
        const auto column = [&](const char* name) {
            const QString c = columnOf.value(QString::fromLatin1(name));
            return c.isEmpty() ? QStringLiteral("NULL") : quotedIdentifier(c);
        };
        SqliteStatement& existing = connection.prepare(
            QStringLiteral("SELECT %1, %2, %3 FROM %4")
                .arg(column("Date"), column("Dive Number"), column("Depth"), table));
        int rc;
        while ((rc = existing.step()) == SQLITE_ROW) {
            const DuplicateKey key{existing.column(0).toString(),
                                   optionalNumber(existing.column(1)),
                                   optionalNumber(existing.column(2))};
            if (key.number)
                highest = std::max(highest, *key.number);
            known.add(key);
        }
        existing.reset();
        if (rc != SQLITE_DONE)
            connection.fail();
    }

    // One prepared insert per set of fields; a file mostly gives the same set.
    QHash<QString, SqliteStatement*> inserts;
    std::vector<Inserted> inserted;
    ImportedDive dive;
    while (reader.next(&dive)) {
        for (const QString& what : std::as_const(dive.unreadable))
            summary.unreadable << QStringLiteral("dive %1: %2").arg(dive.label(), what);
        QMap<QString, QVariant> row = DiveMapper::toRow(dive, m_units);
        for (auto it = row.begin(); it != row.end();) {
            if (columnOf.contains(it.key()))
                ++it;
            else
                it = row.erase(it);
        }
        const DuplicateKey key{row.value(QStringLiteral("Date")).toString(), dive.number,
                               optionalNumber(row.value(QStringLiteral("Depth")))};
        if (known.contains(key)) {
            ++summary.duplicates;
        } else {
            known.add(key);
            if (dive.number)
                highest = std::max(highest, *dive.number);
            const QString signature = row.keys().join(u'\x1f');
            SqliteStatement*& insert = inserts[signature];
            if (!insert) {
                QStringList names, marks;
                for (auto it = row.cbegin(); it != row.cend(); ++it) {
                    names << quotedIdentifier(columnOf.value(it.key()));
                    marks << QStringLiteral("?%1").arg(marks.size() + 1);
                }
                insert = &connection.prepare(
                    row.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(u','), marks.join(u',')));
            }
            int index = 1;
            for (const QVariant& value : std::as_const(row))
                insert->bind(index++, value);
            connection.run(*insert);
            const qint64 rowId = connection.lastInsertRowId();
            // In the import's own transaction: a dive and its details come
            // in together or not at all.
            DetailsStore::write(connection.db(), rowId, DiveMapper::toDetails(dive));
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
        QStringList quoted;
        for (const QString& column : std::as_const(columnOf))
            quoted << quotedIdentifier(column);
        const QString columns = quoted.join(u',');
        SqliteStatement& copy = connection.prepare(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE rowid = ?1")
                .arg(table, columns));
        SqliteStatement& remove
            = connection.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table));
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
        for (const Inserted& entry : ordered) {
            if (!entry.needsNumber)
                continue;
            number.bind(1, ++highest);
            number.bind(2, entry.rowId);
            connection.run(number);
        }
    }
    if (progress && !progress(1.0)) {
        summary.cancelled = true;
        return summary;
    }
    connection.exec("COMMIT");
    summary.imported = int(ordered.size());
    summary.firstRowId = ordered.empty() ? 0 : ordered.front().rowId;
    return summary;
}

} // namespace orvane
