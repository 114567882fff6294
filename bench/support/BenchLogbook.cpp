/*
 * Writes SQLite logbooks full of made-up dives and hands out their paths. The first request for a
 * number of dives builds the file from the schema, taking each dive's chart from profile(); later
 * requests get the same file, with whatever callers have changed in it since. Logbooks without
 * dives are instead made anew on each request. All of them share one temporary folder, which goes
 * away when the process ends normally.
 */
#include "BenchLogbook.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace BenchLogbook {

namespace {
QTemporaryDir& temporaryFolder()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString folder()
{
    return temporaryFolder().path();
}

// Adds lines of minute and depth until the text reaches 1,500 bytes. Depths run from 5.5 to 34.5:
// for dive 7, minute 0 gives 5 + 7, so "0 12.5", and minute 4 gives 5 + 35 % 30, so "4 10.5".
// Dives 30 apart get the same chart.
QByteArray profile(int dive)
{
    QByteArray text = "orvane-profile 1\n";
    for (int minute = 0; text.size() < 1500; ++minute)
        text += QByteArray::number(minute) + ' ' + QByteArray::number(5 + (minute * 7 + dive) % 30)
            + ".5\n";
    return text;
}

QString path(int dives)
{
    static QMap<int, QString> made;
    if (made.contains(dives))
        return made.value(dives);

    QFile schemaFile(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    schemaFile.open(QIODevice::ReadOnly);
    const QByteArray schema = schemaFile.readAll();
    const QString file = temporaryFolder().filePath(QStringLiteral("dives-%1.mdb").arg(dives));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // No columns are named, so the eighteen values must stand in the order of the schema's
    // columns.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO \"Orvane Fields Table\" VALUES (?1, '2024-03-16', 'Anna Keller', "
        "'Blue Hole', 'Dahab, Egypt', 'Sunny', 27, 'Salt', 23, 'Calm', 'Small', "
        "'Slow', 24.5, 41, 60, 'photos.example.com/2024/blue-hole', ?2, ?3)",
        -1, &insert, nullptr);
    const QByteArray memo
        = "Entered through the Bells and drifted along the wall to the saddle. Visibility easily "
          "thirty metres, a turtle at the exit and a school of fusiliers on the reef top. Long "
          "safety stop under the moorings while the boat came round; air at the end was fifty "
          "bar, planned for more. Next time start the ascent earlier and watch the buddy's gauge.";
    for (int dive = 1; dive <= dives; ++dive) {
        const QByteArray chart = profile(dive);
        sqlite3_bind_double(insert, 1, dive);
        sqlite3_bind_text(insert, 2, memo.constData(), int(memo.size()), SQLITE_STATIC);
        // The chart ends with each pass but its binding outlasts sqlite3_reset, so SQLite takes a
        // copy. The memo lives until after the finalize and needs none.
        sqlite3_bind_blob(insert, 3, chart.constData(), int(chart.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    made.insert(dives, file);
    return file;
}

QString empty(const QString& name)
{
    const QString path = folder() + QLatin1Char('/') + name;
    // Otherwise the schema would run against the tables and dives already there.
    QFile::remove(path);
    QFile schema(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    schema.open(QIODevice::ReadOnly);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

} // namespace BenchLogbook
