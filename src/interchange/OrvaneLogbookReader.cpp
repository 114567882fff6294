/*
 * Reads another logbook of our own format, in rowid order, for the import. The constructor refuses
 * a database without the dive table or its date column and prepares one SELECT over the columns
 * FieldKinds knows. next() then gives each row twice, mapped to an ImportedDive and raw in
 * storedRow, which the import copies in place of mapping the dive back.
 */
#include "OrvaneLogbookReader.h"

#include "DetailsStore.h"
#include "DiveMapper.h"
#include "FieldKinds.h"
#include "LogbookFile.h"

#include <algorithm>

namespace orvane {

bool OrvaneLogbookReader::recognises(SourceDatabase& database)
{
    return database.hasTable(LogbookFile::tableName());
}

OrvaneLogbookReader::OrvaneLogbookReader(const QString& path, const LogbookUnits& units)
    : m_db(path, formatName())
    , m_units(units)
{
    const QString table = LogbookFile::tableName();
    if (!m_db.hasTable(table))
        m_db.refuse(QStringLiteral("it has no table \"%1\"").arg(table));
    SqliteStatement& info = m_db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    info.bind(1, table);
    QStringList columns;
    while (m_db.step(info)) {
        const QString name = info.column(0).toString();
        const QString field = FieldKinds::canonicalName(name);
        if (field.isEmpty())
            continue;
        columns << quotedIdentifier(name);
        m_fields << field;
    }
    info.reset();
    if (!m_fields.contains(QStringLiteral("Date")))
        m_db.refuse(QStringLiteral("its dive table has no column \"Date\""));
    const QString quoted = quotedIdentifier(table);
    SqliteStatement& count = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted));
    if (m_db.step(count))
        m_total = count.columnInt64(0);
    count.reset();
    m_rows = &m_db.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(columns.join(u','), quoted));
}

double OrvaneLogbookReader::progress() const
{
    // An empty logbook counts as fully read.
    return m_total > 0 ? std::min(1.0, double(m_read) / double(m_total)) : 1.0;
}

bool OrvaneLogbookReader::next(ImportedDive* dive)
{
    if (!m_db.step(*m_rows)) {
        // The reset rewinds the statement, so callers have to stop at the first false; another
        // call would begin again with the first row.
        m_rows->reset();
        return false;
    }
    ++m_read;
    QMap<QString, QVariant> row;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant value = m_rows->column(i + 1);
        // NULLs are left out, so that storedRow holds only the fields the row has a value for.
        if (!value.isNull())
            row.insert(m_fields.at(i), value);
    }
    const qint64 rowId = m_rows->columnInt64(0);
    *dive = DiveMapper::fromRow(row, m_units, DetailsStore::read(m_db.db(), rowId));
    dive->ordinal = int(m_read);
    // An empty row still is a row of the logbook: it is copied as it is.
    dive->storedRow = row;
    return true;
}

} // namespace orvane
