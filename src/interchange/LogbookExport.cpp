/*
 * Reads dives from the logbook one row at a time and writes them as CSV or UDDF into a QSaveFile,
 * which replaces the target only when committed. Either format takes two passes, each with a
 * RowSource of its own. The first collects what has to stand ahead of the dives: the cylinder
 * count that sets the width of the CSV lines, or the buddies, sites and gas mixes of a UDDF file.
 * The second writes dive after dive and asks the progress callback whether to go on.
 */
#include "LogbookExport.h"

#include "CsvDetailsColumns.h"
#include "CsvWriter.h"
#include "DetailsStore.h"
#include "DiveMapper.h"
#include "FieldKinds.h"
#include "InterchangeErrors.h"
#include "LogbookConnection.h"
#include "LogbookFile.h"
#include "RecordErrors.h"
#include "SaveFileCommit.h"
#include "SqliteStatement.h"
#include "UddfWriter.h"
#include "ValueText.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>

namespace orvane {

namespace {

// The dives to write, one row at a time, as field name → stored value.
class RowSource
{
public:
    // Selects only those columns of the table that stand for one of the wanted fields. The SELECT
    // uses the table's spelling and m_fields ours, filled side by side, so that m_fields[i]
    // belongs to result column i + 1, after the rowid. A wanted field the table lacks is missing
    // from the rows, and callers read it as an invalid value.
    RowSource(const QString& path, const QList<qint64>& rowIds, const QStringList& fields)
        : m_connection(path, LogbookConnection::Mode::ReadOnly)
        , m_rowIds(rowIds)
    {
        const QString table = quotedIdentifier(LogbookFile::tableName());
        SqliteStatement& info
            = m_connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        info.bind(1, LogbookFile::tableName());
        QStringList columns;
        while (info.step() == SQLITE_ROW) {
            const QString name = info.column(0).toString();
            const QString ours = FieldKinds::canonicalName(name);
            if (!ours.isEmpty() && fields.contains(ours)) {
                columns << quotedIdentifier(name);
                m_fields << ours;
            }
        }
        info.reset();
        if (m_fields.isEmpty())
            throw RecordErrors::tableMissing(path, LogbookFile::tableName());
        // With a list of rowids the statement fetches a single row and is bound anew for each,
        // which keeps the caller's order; otherwise one scan gives them all.
        m_select = &m_connection.prepare(
            QStringLiteral("SELECT rowid, %1 FROM %2 ").arg(columns.join(u','), table)
            + (m_rowIds.isEmpty() ? QStringLiteral("ORDER BY rowid")
                                  : QStringLiteral("WHERE rowid = ?1")));
        if (m_rowIds.isEmpty()) {
            SqliteStatement& count
                = m_connection.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
            m_total = count.step() == SQLITE_ROW ? count.columnInt64(0) : 0;
            count.reset();
        } else {
            // Rowids that are gone count too, so the share done may end below 1.
            m_total = m_rowIds.size();
        }
    }

    qint64 total() const { return m_total; }

    bool next(QMap<QString, QVariant>* row)
    {
        int rc;
        if (m_rowIds.isEmpty()) {
            rc = m_select->step();
        } else {
            // Rowids that are gone (deleted meanwhile) are passed over.
            do {
                if (m_next >= m_rowIds.size())
                    return false;
                // SQLite refuses to bind to a statement that has been stepped and not reset.
                m_select->reset();
                m_select->bind(1, m_rowIds.at(m_next++));
                rc = m_select->step();
            } while (rc == SQLITE_DONE);
        }
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            m_connection.fail();
        row->clear();
        m_rowId = m_select->columnInt64(0);
        for (int i = 0; i < m_fields.size(); ++i)
            row->insert(m_fields.at(i), m_select->column(i + 1));
        return true;
    }

    // The details of the row next() gave last.
    DiveDetails details() { return DetailsStore::read(m_connection.db(), m_rowId); }

private:
    LogbookConnection m_connection;
    QList<qint64> m_rowIds;
    QStringList m_fields;
    SqliteStatement* m_select = nullptr;
    qint64 m_total = 0;
    int m_next = 0;
    qint64 m_rowId = 0;
};

// Gives an empty cell for a missing value. Text in a number field that does not parse as a number
// is written as it stands rather than dropped.
QString csvValue(const QString& field, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    if (FieldKinds::kindOf(field) == FieldKind::Number) {
        bool ok = false;
        const double number = stored.toDouble(&ok);
        if (ok)
            return ValueText::shortest(number);
    }
    return stored.toString();
}

void commit(QSaveFile& file, const QString& fileName)
{
    if (!commitFlushed(file))
        throw InterchangeErrors::cannotWrite(fileName, file.errorString());
}

} // namespace

LogbookExport::LogbookExport(QString logbookPath, LogbookUnits units)
    : m_path(std::move(logbookPath))
    , m_units(units)
{
}

// The suffix decides before the filter does: "dives.CSV" is CSV under any filter, "dives" with a
// "*.csv" filter is CSV too, and "dives.txt" without a filter is UDDF.
LogbookExport::Format LogbookExport::formatFor(const QString& fileName, const QString& filter)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return Format::Csv;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("uddf"), Qt::CaseInsensitive) == 0)
        return Format::Uddf;
    return filter.contains(QLatin1String("*.csv"), Qt::CaseInsensitive) ? Format::Csv
                                                                        : Format::Uddf;
}

QStringList LogbookExport::csvFields()
{
    QStringList fields = FieldKinds::fieldNames();
    // removeAll() takes out exact matches only, so this has to be spelled as FieldKinds spells the
    // field, or the profile would become a column.
    fields.removeAll(QStringLiteral("Dive Proffile"));
    return fields;
}

QStringList LogbookExport::csvHeader(const LogbookUnits& units)
{
    QStringList header;
    const QString degrees
        = units.isMetric() ? QStringLiteral("\u00b0C") : QStringLiteral("\u00b0F");
    for (const QString& field : csvFields()) {
        if (field == QLatin1String("Depth"))
            header << QStringLiteral("%1 (%2)").arg(field, units.depthUnit());
        else if (field.endsWith(QLatin1String("Temperature")))
            header << QStringLiteral("%1 (%2)").arg(field, degrees);
        else
            header << field;
    }
    return header;
}

int LogbookExport::write(const QString& fileName, Format format, const QList<qint64>& rowIds,
                         const Progress& progress)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw InterchangeErrors::cannotWrite(fileName, file.errorString());
    int written = 0;
    // Counts a dive just written and asks the callback at every 16th: with 40 dives it hears 0.4
    // after the 16th and 0.8 after the 32nd. When it says no, the temporary file is given up and
    // write() returns -1.
    const auto step = [&](qint64 total) {
        ++written;
        if (progress && (written % 16 == 0)
            && !progress(total > 0 ? double(written) / total : 1.0)) {
            file.cancelWriting();
            return false;
        }
        return true;
    };
    QMap<QString, QVariant> row;

    if (format == Format::Csv) {
        const QStringList fields = csvFields();
        // The details' columns, only where a dive has details: a logbook
        // without any exports as it always has.
        bool anyDetails = false;
        int cylinders = 0;
        {
            // details() needs no more than the rowid, but RowSource throws when it finds no
            // column, so one field is asked for.
            RowSource dives(m_path, rowIds, {QStringLiteral("Dive Number")});
            while (dives.next(&row)) {
                const DiveDetails details = dives.details();
                anyDetails = anyDetails || !details.isEmpty();
                cylinders = std::max(cylinders, int(details.cylinders.size()));
            }
        }
        RowSource rows(m_path, rowIds, fields);
        file.write(CsvWriter::byteOrderMark());
        QStringList header = csvHeader(m_units);
        if (anyDetails)
            header << CsvDetailsColumns::header(cylinders, m_units);
        file.write(CsvWriter::line(header));
        while (rows.next(&row)) {
            QStringList values;
            for (const QString& field : fields)
                values << csvValue(field, row.value(field));
            if (anyDetails)
                values << CsvDetailsColumns::values(rows.details(), cylinders, m_units);
            file.write(CsvWriter::line(values));
            if (!step(rows.total()))
                return -1;
        }
        commit(file, fileName);
        return written;
    }

    // Buddies and sites are written before the dives that link to them.
    QStringList buddies;
    QList<UddfWriter::Site> sites;
    QList<UddfWriter::Mix> mixes;
    {
        RowSource names(m_path, rowIds,
                        {QStringLiteral("Dive Buddy"), QStringLiteral("Site Name"),
                         QStringLiteral("Location")});
        QSet<QString> seenBuddies;
        QSet<QString> seenSites;
        while (names.next(&row)) {
            const ImportedDive dive = DiveMapper::fromRow(row, m_units, names.details());
            for (const Cylinder& cylinder : dive.details.cylinders) {
                // A cylinder without an oxygen share counts as air, one without helium as having
                // none, so it shares the mix of cylinders that state these values.
                const UddfWriter::Mix mix{cylinder.oxygen.value_or(UddfWriter::AirOxygen),
                                          cylinder.helium.value_or(0.0)};
                if (!mixes.contains(mix))
                    mixes << mix;
            }
            for (const QString& buddy : dive.buddies) {
                if (!seenBuddies.contains(buddy)) {
                    seenBuddies.insert(buddy);
                    buddies << buddy;
                }
            }
            const UddfWriter::Site site{dive.siteName, dive.location, dive.details.latitude,
                                        dive.details.longitude};
            const QString key = UddfWriter::siteKey(site);
            if (!seenSites.contains(key)) {
                seenSites.insert(key);
                sites.append(site);
            }
        }
    }
    // All fields this time, the profile among them, which CSV leaves out.
    RowSource rows(m_path, rowIds, FieldKinds::fieldNames());
    UddfWriter writer(&file);
    writer.begin(buddies, sites, mixes);
    while (rows.next(&row)) {
        writer.writeDive(DiveMapper::fromRow(row, m_units, rows.details()));
        if (!step(rows.total()))
            return -1;
    }
    writer.end();
    // The loop does not look at write errors; the writer is asked once, after end() and before the
    // commit, so a failed write leaves the old file in place.
    if (writer.hasError())
        throw InterchangeErrors::cannotWrite(fileName, file.errorString());
    commit(file, fileName);
    return written;
}

} // namespace orvane
