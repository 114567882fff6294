#pragma once

#include "DiveReader.h"
#include "SourceDatabase.h"

#include <QHash>

namespace orvane {

// Reads the database of Diving Log 4 to 6 (an SQLite file, named .sql),
// one row of its table Logbook at a time: the dive's values, its tanks
// (table Tank, or the dive's own tank columns), its place with position,
// trip, and profile with temperatures. Notes kept as rich text are read as
// plain text.
class DivingLogReader : public DiveReader
{
public:
    // Throws when the file is no Diving Log database.
    explicit DivingLogReader(const QString& path);

    // Whether an SQLite database's tables are Diving Log's.
    static bool recognises(SourceDatabase& database);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("Diving Log"); }

private:
    void readTanks(qint64 id, ImportedDive* dive);
    void readPlace(const QVariant& placeId, ImportedDive* dive);

    SourceDatabase m_db;
    SqliteStatement* m_dives = nullptr;
    SqliteStatement* m_tanks = nullptr;
    SqliteStatement* m_place = nullptr;
    SqliteStatement* m_trip = nullptr;
    SqliteStatement* m_pictures = nullptr;
    qint64 m_total = 0;
    qint64 m_read = 0;
    bool m_done = false;
};

} // namespace orvane
