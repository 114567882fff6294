// make_logbook: creates an Orvane logbook from the table's SQL, empty or with
// a dozen sample dives. An existing file is never touched.

#include "SampleDives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Goes to stderr with the program's prefix. qPrintable() converts to the local 8-bit encoding, and
// its temporary buffer lives just long enough for this call.
void say(const QString& line)
{
    std::fprintf(stderr, "make_logbook: %s\n", qPrintable(line));
}

// Runs the statements in sql one after another and stops at the first that fails, so a whole
// schema can be passed in one call. Statements that ran before the failure are undone only if the
// caller holds a transaction open, as build() does.
bool execute(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    // SQLite can fail without supplying a message, for instance when memory runs out, so the text
    // for the result code stands in. Freeing a null message is harmless.
    if (rc != SQLITE_OK)
        say(QString::fromUtf8(message ? message : sqlite3_errstr(rc)));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Parameter indexes count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed
// because bytes is gone once this function returns.
void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Prepares one statement and runs it again for each dive. It neither begins nor commits a
// transaction: build() does both, so a false result here means that none of the rows are kept.
bool insertSamples(sqlite3* db)
{
    const char* sql = "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Date\", "
                      "\"Dive Buddy\", \"Site Name\", \"Location\", \"Weather\", "
                      "\"Outside Temperature\", \"Water\", \"Water Temperature\", \"Surface\", "
                      "\"Surf\", \"Current\", \"Depth\", \"Time (TBT)\", \"Surface interval\", "
                      "\"Link to Pictures\", \"Memo\", \"Dive Proffile\") "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                      "?16, ?17, ?18)";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        say(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    bool ok = true;
    for (const SampleDive& dive : sampleDives()) {
        sqlite3_bind_double(statement, 1, dive.number);
        bindText(statement, 2, dive.date);
        bindText(statement, 3, dive.buddy);
        bindText(statement, 4, dive.site);
        bindText(statement, 5, dive.location);
        bindText(statement, 6, dive.weather);
        sqlite3_bind_double(statement, 7, dive.outsideTemperature);
        bindText(statement, 8, dive.water);
        sqlite3_bind_double(statement, 9, dive.waterTemperature);
        bindText(statement, 10, dive.surface);
        bindText(statement, 11, dive.surf);
        bindText(statement, 12, dive.current);
        sqlite3_bind_double(statement, 13, dive.depth);
        sqlite3_bind_double(statement, 14, dive.time);
        sqlite3_bind_double(statement, 15, dive.surfaceInterval);
        bindText(statement, 16, dive.linkToPictures);
        bindText(statement, 17, dive.memo);
        // The profile is generated from the same depth and time that fill columns 13 and 14, and
        // bound as a blob so that its bytes are stored unchanged.
        const QByteArray profile = profileText(dive.depth, dive.time);
        sqlite3_bind_blob(statement, 18, profile.constData(), int(profile.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            say(QString::fromUtf8(sqlite3_errmsg(db)));
            // Leaves the loop instead of returning, so the statement is still finalized; with it
            // outstanding, sqlite3_close() in build() would refuse to close.
            ok = false;
            break;
        }
        // A statement that has been stepped must be reset before new values can be bound. Old
        // bindings survive the reset, but each round overwrites all 18.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return ok;
}

// Fills the file at path, which must already exist because SQLITE_OPEN_CREATE is not given; SQLite
// accepts an empty file as an empty database. Schema and samples share one transaction, so the
// schema must not contain a BEGIN of its own, which SQLite would reject as nested.
bool build(const QString& path, const QByteArray& schema, bool withSamples)
{
    sqlite3* db = nullptr;
    bool ok
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    ok = ok && execute(db, "BEGIN IMMEDIATE") && execute(db, schema);
    if (ok && withSamples)
        ok = insertSamples(db);
    ok = ok && execute(db, "COMMIT");
    // Reached after failures too, since a failed open can still leave a handle to release. Closing
    // without the COMMIT rolls the transaction back.
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    return ok;
}

} // namespace

// Returns 0 when the logbook was made or one is already there, 1 when reading, building or moving
// fails, and 2 for a wrong command line.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString schemaPath;
    QString outPath;
    bool withSamples = false;
    bool understood = true;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // An option that lacks its value falls through to the last branch: with "--out" as the
        // final argument, i + 1 equals args.size() and the usage text appears. If an option is
        // repeated, the later value wins.
        if (args[i] == QLatin1String("--schema") && i + 1 < args.size())
            schemaPath = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outPath = args[++i];
        else if (args[i] == QLatin1String("--sample"))
            withSamples = true;
        else
            understood = false;
    }
    if (!understood || schemaPath.isEmpty() || outPath.isEmpty()) {
        say(QStringLiteral("usage: make_logbook --schema <sql> --out <file> [--sample]"));
        return 2;
    }
    if (QFileInfo::exists(outPath)) {
        say(QStringLiteral("%1 already exists; left as it is.").arg(outPath));
        return 0;
    }

    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read %1: %2").arg(schemaPath, schemaFile.errorString()));
        return 1;
    }
    const QByteArray schema = schemaFile.readAll();

    // Built beside the target under another name and moved into place only
    // if nothing has appeared there meanwhile.
    const QFileInfo out(outPath);
    QDir().mkpath(out.absolutePath());
    // The object deletes its file when destroyed, so the early returns below leave no half-built
    // logbook behind.
    QTemporaryFile temporary(out.absolutePath() + QStringLiteral("/.make_logbook-XXXXXX"));
    if (!temporary.open()) {
        say(QStringLiteral("cannot write in %1: %2")
                .arg(out.absolutePath(), temporary.errorString()));
        return 1;
    }
    // Closing keeps the file and its name, which build() needs to open it through SQLite.
    temporary.close();
    // The logbook is an ordinary file, not private like a temporary one.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                             | QFile::ReadOther);
    if (!build(temporary.fileName(), schema, withSamples)) {
        say(QStringLiteral("could not build %1").arg(outPath));
        return 1;
    }
    // QFile::rename() does not overwrite, so a file created since the first check makes it fail;
    // the test inside tells that case from a real error.
    if (!QFile::rename(temporary.fileName(), outPath)) {
        if (QFileInfo::exists(outPath)) {
            say(QStringLiteral("%1 already exists; left as it is.").arg(outPath));
            return 0;
        }
        say(QStringLiteral("could not move the new logbook to %1").arg(outPath));
        return 1;
    }
    // The static rename leaves this object unaware of the move, so its clean-up is switched off.
    temporary.setAutoRemove(false);
    return 0;
}
