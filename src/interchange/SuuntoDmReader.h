#pragma once

#include "DiveReader.h"
#include "SourceDatabase.h"

namespace orvane {

// Reads the SQLite database of Suunto Dive Manager 4 and 5 (.db), one row
// of its table Dive at a time: the dive's values, its mixtures as
// cylinders, its tags, and its profile (version 5's sample records, or
// version 4's depths at the sample interval). Dives the diver deleted in
// Dive Manager are left out and counted in the notices.
class SuuntoDmReader : public DiveReader
{
public:
    // Throws when the file is no Dive Manager database.
    explicit SuuntoDmReader(const QString& path);

    // Whether an SQLite database's tables are Dive Manager's.
    static bool recognises(SourceDatabase& database);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("Suunto Dive Manager"); }
    QStringList notices() const override;

private:
    void readMixtures(qint64 id, ImportedDive* dive);
    void readTags(qint64 id, ImportedDive* dive);
    void readCounts(qint64 id, ImportedDive* dive);

    SourceDatabase m_db;
    SqliteStatement* m_dives = nullptr;
    SqliteStatement* m_mixtures = nullptr;
    SqliteStatement* m_tags = nullptr;
    SqliteStatement* m_gasChanges = nullptr;
    SqliteStatement* m_marks = nullptr;
    qint64 m_total = 0;
    qint64 m_read = 0;
    int m_deleted = 0;
    bool m_done = false;
};

} // namespace orvane
