/*
 * Builds dive details with predictable values and carries them in and out of a logbook through
 * DetailsStore, over sqlite3 connections of its own. Each read or write opens the file, does its
 * work and closes it again, so no connection outlives a call. An error from opening the file or
 * from BEGIN or COMMIT ends the process through qFatal.
 */
#include "DetailsFixture.h"

#include "DetailsStore.h"

#include <QFile>
#include <sqlite3.h>

namespace DetailsFixture {

// Equal arguments give equal details, and another seed changes most fields. Seed 3 gives the entry
// time "09:13:07"; seeds from 0 to 49 keep its minutes below 60.
orvane::DiveDetails fullDetails(int seed, int cylinders)
{
    orvane::DiveDetails d;
    d.entryTime = QStringLiteral("09:%1:07").arg(10 + seed, 2, 10, QLatin1Char('0'));
    d.durationSeconds = 2700 + seed;
    d.meanDepth = 12.4 + seed;
    d.latitude = -8.27 - seed / 1000.0;
    d.longitude = 115.593 + seed / 1000.0;
    d.computerModel = QStringLiteral("Perdix %1").arg(seed);
    d.computerSerial = QStringLiteral("SN-%1-å").arg(seed);
    d.suit = QStringLiteral("5 mm wetsuit");
    d.weight = 6.5 + seed;
    d.visibility = 15 + seed;
    d.rating = seed % 6;
    d.trip = QStringLiteral("Bali %1").arg(2020 + seed % 3);
    d.tags
        = {QStringLiteral("wreck"), QStringLiteral("night %1").arg(seed), QStringLiteral("photo")};
    for (int i = 0; i < cylinders; ++i) {
        orvane::Cylinder c;
        c.description = QStringLiteral("Cylinder %1 of dive %2").arg(i).arg(seed);
        c.volume = 0.012 - i * 0.001;
        c.workingPressure = 23200000.0;
        c.startPressure = 20000000.0 + seed * 100000.0 + i;
        c.endPressure = 5000000.0 + i * 100000.0;
        c.oxygen = 0.21 + i * 0.11;
        // Only the second cylinder gets helium; the others keep the default.
        if (i == 1)
            c.helium = 0.35;
        c.breathedFirst = i == 0;
        d.cylinders << c;
    }
    return d;
}

namespace {

// Closes the file however the test ends.
struct LogbookFile
{
    LogbookFile(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(db));
    }
    ~LogbookFile() { sqlite3_close(db); }
    void run(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("sqlite: %s", sqlite3_errmsg(db));
    }
    sqlite3* db = nullptr;
};

} // namespace

void write(const QString& logbook, qint64 rowId, const orvane::DiveDetails& details)
{
    LogbookFile file(logbook, SQLITE_OPEN_READWRITE);
    // Puts the store's statements into one transaction. If the store throws, the destructor closes
    // the file before COMMIT and SQLite rolls back.
    file.run("BEGIN");
    orvane::DetailsStore::write(file.db, rowId, details);
    file.run("COMMIT");
}

orvane::DiveDetails read(const QString& logbook, qint64 rowId)
{
    LogbookFile file(logbook, SQLITE_OPEN_READONLY);
    return orvane::DetailsStore::read(file.db, rowId);
}

} // namespace DetailsFixture
