#pragma once

#include "DiveReader.h"
#include "LogbookUnits.h"
#include "SourceDatabase.h"

namespace orvane {

// Reads another Orvane logbook (.mdb) for merging into the open one: each
// row of its dive table with the row's profile and memo as stored, and the
// dive's details. The rows are copied as they are (see
// ImportedDive::storedRow); the dive each yields also carries the values
// the import needs to tell dives already there.
class OrvaneLogbookReader : public DiveReader
{
public:
    // Throws when the file is no Orvane logbook.
    OrvaneLogbookReader(const QString& path, const LogbookUnits& units);

    // Whether an SQLite database holds our dive table.
    static bool recognises(SourceDatabase& database);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("Orvane logbook"); }
    QString sourceLogbook() const override { return m_db.path(); }

private:
    SourceDatabase m_db;
    LogbookUnits m_units;
    QStringList m_fields; // our field name of each column read; empty: not ours
    SqliteStatement* m_rows = nullptr;
    qint64 m_total = 0;
    qint64 m_read = 0;
};

} // namespace orvane
