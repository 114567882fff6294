/*
 * Holds the names and the schema of the details tables. The name functions are the base for the
 * rest: perDive() lists the tables whose rows belong to a single dive, for callers that delete,
 * move or keep those rows, and exist() tests for one of them. create() spells the same names out
 * again in its SQL, so a name changed in one place must be changed in the other.
 */
#include "DetailsTables.h"

#include "SqlSteps.h"

namespace orvane::DetailsTables {

const QString& values()
{
    static const QString name = QStringLiteral("Orvane Dive Details");
    return name;
}

const QString& cylinders()
{
    static const QString name = QStringLiteral("Orvane Cylinders");
    return name;
}

const QString& tags()
{
    static const QString name = QStringLiteral("Orvane Dive Tags");
    return name;
}

const QString& trips()
{
    static const QString name = QStringLiteral("Orvane Trips");
    return name;
}

QStringList perDive()
{
    // Trips are left out because several dives may share one, so deleting or moving a dive must
    // not touch them.
    return {values(), cylinders(), tags()};
}

bool exist(sqlite3* db)
{
    // One table stands for the whole set, as create() makes them all in one go.
    return SqlSteps::tableExists(db, values());
}

void create(sqlite3* db)
{
    // Units are part of the column names so that a reader of the file needs
    // no other document to know what a number means.
    static const char* const statements[] = {
        R"(CREATE TABLE IF NOT EXISTS "Orvane Trips" (
            "Trip" INTEGER PRIMARY KEY,
            "Name" TEXT NOT NULL UNIQUE))",
        R"(CREATE TABLE IF NOT EXISTS "Orvane Dive Details" (
            "Dive" INTEGER PRIMARY KEY,
            "Entry Time" TEXT,
            "Duration s" INTEGER,
            "Mean Depth m" REAL,
            "Latitude deg" REAL,
            "Longitude deg" REAL,
            "Computer Model" TEXT,
            "Computer Serial" TEXT,
            "Suit" TEXT,
            "Weight kg" REAL,
            "Visibility m" REAL,
            "Rating" INTEGER,
            "Trip" INTEGER REFERENCES "Orvane Trips" ("Trip")))",
        R"(CREATE INDEX IF NOT EXISTS "Orvane Dive Details by Trip"
            ON "Orvane Dive Details" ("Trip"))",
        R"(CREATE TABLE IF NOT EXISTS "Orvane Cylinders" (
            "Dive" INTEGER NOT NULL,
            "Position" INTEGER NOT NULL,
            "Description" TEXT,
            "Volume m3" REAL,
            "Working Pressure Pa" REAL,
            "Start Pressure Pa" REAL,
            "End Pressure Pa" REAL,
            "O2 Fraction" REAL,
            "He Fraction" REAL,
            "Breathed First" INTEGER NOT NULL DEFAULT 0,
            PRIMARY KEY ("Dive", "Position")))",
        R"(CREATE TABLE IF NOT EXISTS "Orvane Dive Tags" (
            "Dive" INTEGER NOT NULL,
            "Position" INTEGER NOT NULL,
            "Tag" TEXT NOT NULL,
            PRIMARY KEY ("Dive", "Position")))",
        R"(CREATE INDEX IF NOT EXISTS "Orvane Dive Tags by Tag" ON "Orvane Dive Tags" ("Tag"))",
    };
    // The order counts: an index can only be created once its table exists. With IF NOT EXISTS a
    // second run changes nothing.
    for (const char* sql : statements)
        SqlSteps::exec(db, QString::fromUtf8(sql));
}

} // namespace orvane::DetailsTables
