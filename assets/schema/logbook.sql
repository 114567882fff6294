-- The dive table of an Orvane logbook: one row per dive, in the order the
-- dives were entered.
CREATE TABLE "Orvane Fields Table" (
    "Dive Number"         REAL,
    "Date"                TEXT,  -- YYYY-MM-DD
    "Dive Buddy"          TEXT,
    "Site Name"           TEXT,
    "Location"            TEXT,
    "Weather"             TEXT,
    "Outside Temperature" REAL,
    "Water"               TEXT,
    "Water Temperature"   REAL,
    "Surface"             TEXT,
    "Surf"                TEXT,
    "Current"             TEXT,
    "Depth"               REAL,
    "Time (TBT)"          REAL,  -- minutes
    "Surface interval"    REAL,  -- minutes
    "Link to Pictures"    TEXT,  -- address without "http://"
    "Memo"                TEXT,
    "Dive Proffile"       BLOB   -- the drawn profile chart
);

-- A slim index that lets the dive count read a few hundred pages instead of
-- every dive with its memo and profile.
CREATE INDEX "Orvane Dive Numbers" ON "Orvane Fields Table" ("Dive Number");
