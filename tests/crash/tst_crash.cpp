// Kills a writer working through the real store at random moments and checks
// after every kill that the logbook holds exactly what was committed.

#include "CrashLedger.h"
#include "RegistryHive.h"
#include "StoreFixture.h"
#include "TestConfig.h"
#include "modRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sqlite3.h>

using CrashLedger::Dives;
using CrashLedger::Ledger;

namespace {

// Passes the byte length along, so text with a NUL inside is not cut there. A NULL column has
// length 0 and gives an empty string.
QString textColumn(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Takes the cylinder table as the sign that the details tables exist. Without it, readDives() must
// not name them, or its SELECT would fail to prepare.
bool hasDetails(sqlite3* db)
{
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'Orvane Cylinders'", -1,
                       &lookup, nullptr);
    const bool found = sqlite3_step(lookup) == SQLITE_ROW;
    sqlite3_finalize(lookup);
    return found;
}

// Details whose dive is gone: a delete that left them behind would hand
// them to the next dive that gets its rowid.
QStringList orphanDetails(sqlite3* db, const QString& path)
{
    QStringList problems;
    for (const char* table : {"Orvane Dive Details", "Orvane Cylinders", "Orvane Dive Tags"}) {
        sqlite3_stmt* count = nullptr;
        // Each table is counted by itself, so a delete that cleared the cylinders but left the
        // tags is still found.
        const QByteArray sql = QByteArray("SELECT count(*) FROM \"") + table
            + "\" WHERE \"Dive\" NOT IN (SELECT rowid FROM \"Orvane Fields Table\")";
        sqlite3_prepare_v2(db, sql.constData(), -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) > 0)
            problems << QStringLiteral("%1: %2 rows of \"%3\" belong to no dive")
                            .arg(path)
                            .arg(sqlite3_column_int64(count, 0))
                            .arg(QLatin1String(table));
        sqlite3_finalize(count);
    }
    return problems;
}

// The dives of a logbook as plain sqlite3 reads them, after an integrity
// check. Opening read-write lets SQLite finish recovery as the next start
// of the program would.
std::optional<Dives> readDives(const QString& path, QStringList* problems)
{
    // Returns no value if the file does not open, fails the integrity check or cannot be read to
    // its end, and each of these adds a problem. A sound logbook without dives returns an empty
    // map instead.
    sqlite3* db = nullptr;
    // Without the create flag, a missing logbook is an error and not a new, empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        *problems << QStringLiteral("%1 does not open: %2").arg(path, sqlite3_errmsg(db));
        // SQLite usually hands out a handle even when opening fails, and it must be closed. The
        // message is read from it first.
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<Dives> dives;
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    QString verdict;
    // A sound file gives the single row "ok". Otherwise there is a row for each fault, and the
    // joined text goes into the problem.
    while (sqlite3_step(check) == SQLITE_ROW)
        verdict += textColumn(check, 0);
    sqlite3_finalize(check);
    if (verdict != QLatin1String("ok")) {
        *problems << QStringLiteral("%1 integrity check: %2 (%3)")
                         .arg(path, verdict, QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        sqlite3_stmt* select = nullptr;
        // Each dive's details as CrashLedger::detailsText() writes them.
        const bool withDetails = hasDetails(db);
        // Two cylinders "A" and "B" and the tag "wreck" give "A,B|wreck". The inner SELECTs sort
        // by position before group_concat joins the rows, and coalesce turns the NULL of a dive
        // without rows into an empty string. A logbook without these tables gets the bare '|' for
        // each dive.
        const QByteArray details = withDetails
            ? QByteArrayLiteral(
                "coalesce((SELECT group_concat(\"Description\", ',') FROM (SELECT "
                "\"Description\" FROM \"Orvane Cylinders\" c WHERE c.\"Dive\" = f.rowid "
                "ORDER BY \"Position\")), '') || '|' || coalesce((SELECT group_concat(\"Tag\", "
                "',') FROM (SELECT \"Tag\" FROM \"Orvane Dive Tags\" t WHERE t.\"Dive\" = "
                "f.rowid ORDER BY \"Position\")), '')")
            : QByteArrayLiteral("'|'");
        const QByteArray sql = "SELECT rowid, \"Dive Number\", \"Site Name\", \"Memo\", "
                               "\"Dive Proffile\", "
            + details + " FROM \"Orvane Fields Table\" f";
        sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
        // Set before the first row is read, so a logbook without dives counts as read.
        dives.emplace();
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const QByteArray profile(static_cast<const char*>(sqlite3_column_blob(select, 4)),
                                     sqlite3_column_bytes(select, 4));
            dives->insert(sqlite3_column_int64(select, 0),
                          CrashLedger::diveDigest(sqlite3_column_double(select, 1),
                                                  textColumn(select, 2), textColumn(select, 3),
                                                  profile, textColumn(select, 5)));
        }
        // The loop also ends on an error. The dives read so far are dropped then, because a
        // partial map would look like lost dives.
        if (rc != SQLITE_DONE) {
            *problems << QStringLiteral("%1 cannot be read: %2").arg(path, sqlite3_errmsg(db));
            dives.reset();
        }
        sqlite3_finalize(select);
        if (withDetails && dives)
            *problems << orphanDetails(db, path);
    }
    sqlite3_close(db);
    return dives;
}

// A write was cut short: its journal or log still holds what the file alone
// does not.
bool hasSideFileInUse(const QString& path)
{
    // A side file that does not exist cannot be opened and is passed over. Eight zero bytes at the
    // start are what SQLite leaves when it commits by wiping a kept journal's header, so such a
    // file holds nothing to recover.
    for (const char* suffix : {"-journal", "-wal"}) {
        QFile side(path + QLatin1String(suffix));
        if (side.open(QIODevice::ReadOnly) && side.read(8).count('\0') < 8)
            return true;
    }
    return false;
}

// An unset or unreadable variable gives a random seed; 0 is accepted as a seed like any other
// number.
quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("ORVANE_CRASH_SEED").toUInt(&ok);
    return ok ? seed : QRandomGenerator::global()->generate();
}

// Falls back to 40 when the variable is unset, not a number, zero or negative.
int killsFromEnvironment()
{
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("ORVANE_CRASH_KILLS", &ok);
    return ok && kills > 0 ? kills : 40;
}

// When a run of the writer is killed: `delayMs` after it started, or, so
// that a busy machine's slow start-up does not eat the run, after it has
// opened the logbook.
struct KillMoment
{
    // When false, the delay runs from the launch, so the kill can land while the writer is still
    // opening the logbook.
    bool afterReady = true;
    int delayMs = 0;
};

// One run of the writer, killed at `moment`. Returns its complete output
// lines.
QStringList runAndKill(const QStringList& arguments, const QString& configHome, KillMoment moment,
                       QString* failure)
{
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends the writer's settings to the test's own folder, where checkSettings() looks for them,
    // and not to the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(ORVANE_CRASH_WRITER), arguments);
    if (!writer.waitForStarted()) {
        *failure = QStringLiteral("the writer does not start: ") + writer.errorString();
        return {};
    }
    QByteArray output;
    if (moment.afterReady) {
        // Gives start-up a minute at most. The loop also ends when the writer exits, so a failed
        // start does not use up that time.
        QDeadlineTimer startUp(60000);
        while (!output.startsWith("ready\n") && !startUp.hasExpired()
               && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(int(qMax<qint64>(1, startUp.remainingTime())));
            // Output can arrive in pieces, so it is gathered and the "ready" line is looked for in
            // the whole.
            output += writer.readAllStandardOutput();
        }
    }
    QThread::msleep(static_cast<unsigned long>(moment.delayMs));
    // The state may be out of date after the sleep, as no events were handled. waitForFinished(0)
    // polls once, so a writer that ended meanwhile is reported and not taken for a killed one.
    if (writer.state() != QProcess::Running || writer.waitForFinished(0)) {
        *failure = QStringLiteral("the writer stopped by itself: ")
            + QString::fromUtf8(writer.readAllStandardError());
        return {};
    }
    writer.kill(); // SIGKILL
    // The process must be gone before the checks open its files; waiting also brings in the output
    // still in the pipe.
    writer.waitForFinished();
    // Picks up what was flushed before the kill. If it holds no newline at all, lastIndexOf()
    // gives -1, the length becomes 0 and the run has reported nothing.
    output += writer.readAllStandardOutput();
    // A line cut off by the kill was never reported.
    output.truncate(output.lastIndexOf('\n') + 1);
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Tests the checker on made-up ledgers first, then uses it after each kill of a real writer. One
// ledger runs through all the kills: every run goes on from the logbook the last one left.
class CrashTest : public QObject
{
    Q_OBJECT

private slots:
    void checkerFindsWhatWasLost_data();
    void checkerFindsWhatWasLost();
    void killsNeverLoseACommittedDive();

private:
    // Counts over the whole run, used only in the progress and closing messages. After each kill
    // either aloneChecked or aloneSkipped goes up by one.
    struct Tally
    {
        int steps = 0;
        int aloneChecked = 0;
        int aloneSkipped = 0;
        int copiesChecked = 0;
    };

    // Takes the ledger by reference because it also moves it on: a step in flight is settled and a
    // finished save becomes the expected copy.
    void checkAfterKill(Ledger& ledger, const QString& logbook, const QString& copy,
                        const QString& aloneFolder, Tally& tally);
    static void checkSettings(Ledger& ledger, const QString& configHome);
};

// The checker itself, on made-up ledgers: a check that passes everything
// proves nothing.
void CrashTest::checkerFindsWhatWasLost_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Dives>("actual");
    // True where the checker must find no problem, false where it must find at least one.
    QTest::addColumn<bool>("sound");

    // Most rows start from these two committed dives and add one event, so each row tests a single
    // rule.
    const QStringList inserted{"committed insert 1 aaaa", "committed insert 2 bbbb"};
    QTest::newRow("all there") << inserted << Dives{{1, "aaaa"}, {2, "bbbb"}} << true;
    QTest::newRow("committed dive lost") << inserted << Dives{{1, "aaaa"}} << false;
    // The file still holds "bbbb" for dive 2 although "cccc" was committed, so the edit is lost.
    QTest::newRow("committed edit lost") << inserted + QStringList{"committed edit 2 cccc"}
                                         << Dives{{1, "aaaa"}, {2, "bbbb"}} << false;
    QTest::newRow("deleted dive back")
        << inserted + QStringList{"committed delete 2"} << Dives{{1, "aaaa"}, {2, "bbbb"}} << false;
    QTest::newRow("dive never written")
        << inserted << Dives{{1, "aaaa"}, {2, "bbbb"}, {3, "dddd"}} << false;
    QTest::newRow("insert in flight, done") << inserted + QStringList{"begin insert dddd"}
                                            << Dives{{1, "aaaa"}, {2, "bbbb"}, {3, "dddd"}} << true;
    QTest::newRow("insert in flight, not done")
        << inserted + QStringList{"begin insert dddd"} << Dives{{1, "aaaa"}, {2, "bbbb"}} << true;
    // A step in flight may have happened once or not at all; two new dives with its digest are one
    // too many.
    QTest::newRow("insert in flight, twice")
        << inserted + QStringList{"begin insert dddd"}
        << Dives{{1, "aaaa"}, {2, "bbbb"}, {3, "dddd"}, {4, "dddd"}} << false;
    QTest::newRow("edit in flight, done")
        << inserted + QStringList{"begin edit 1 eeee"} << Dives{{1, "eeee"}, {2, "bbbb"}} << true;
    // The digest in flight turns up, but under rowid 2 and not 1, so matching by digest alone
    // would wrongly pass.
    QTest::newRow("edit in flight, other dive changed")
        << inserted + QStringList{"begin edit 1 eeee"} << Dives{{1, "aaaa"}, {2, "eeee"}} << false;
    QTest::newRow("delete in flight, done")
        << inserted + QStringList{"begin delete 2"} << Dives{{1, "aaaa"}} << true;
    // SQLite can give a deleted dive's rowid to the next insert, so the ledger must forget "bbbb"
    // and expect "ffff".
    QTest::newRow("rowid reused after a delete")
        << inserted + QStringList{"committed delete 2", "committed insert 2 ffff"}
        << Dives{{1, "aaaa"}, {2, "ffff"}} << true;
}

// Replays the lines through the same take() that the real run uses. Only whether there are
// problems is compared, not their wording.
void CrashTest::checkerFindsWhatWasLost()
{
    QFETCH(QStringList, lines);
    QFETCH(Dives, actual);
    QFETCH(bool, sound);

    Ledger ledger;
    for (const QString& line : lines)
        ledger.take(line);
    const QStringList problems = CrashLedger::checkDives(ledger, actual);
    QCOMPARE(problems.isEmpty(), sound);
}

void CrashTest::checkSettings(Ledger& ledger, const QString& configHome)
{
    // The writer's HKLM key is kept in this file below the shared configuration folder.
    QFile hive(configHome + QStringLiteral("/orvane/registry/HKLM.reg"));
    if (!hive.exists())
        return;
    QVERIFY2(hive.open(QIODevice::ReadOnly), qPrintable(hive.errorString()));
    const std::optional<orvane::RegistryHive> parsed
        = orvane::RegistryHive::parse(orvane::HKEY_LOCAL_MACHINE, hive.readAll());
    // Parsing the whole file catches a settings write that a kill cut off halfway.
    QVERIFY2(parsed, "the settings hive does not parse");

    QVariant value;
    modRegistry::ReadSettingValue(QStringLiteral("HKLM"),
                                  QStringLiteral("Software\\Orvane\\CrashTest"),
                                  QStringLiteral("Value"), QStringLiteral("S"), QString(), value);
    const QString found = value.toString();
    const bool settingInFlight
        = ledger.inFlight && ledger.inFlight->kind == QLatin1String("setting");
    // A setting in flight may be old or new. With "v5" in the ledger and "v9" in flight, finding
    // "v9" moves the ledger on and finding "v5" passes as it is, while "v7" fails the comparison
    // below.
    if (settingInFlight && found == ledger.inFlight->value)
        ledger.setting = found;
    QCOMPARE(found, ledger.setting);
}

void CrashTest::checkAfterKill(Ledger& ledger, const QString& logbook, const QString& copy,
                               const QString& aloneFolder, Tally& tally)
{
    QStringList problems;

    // The logbook file alone, as a diver copies it, before anything opens it.
    if (hasSideFileInUse(logbook)) {
        // The file by itself would lack what its journal or log still holds, so checking it would
        // report a false loss.
        ++tally.aloneSkipped;
    } else {
        ++tally.aloneChecked;
        const QString alone = QDir(aloneFolder).filePath(QStringLiteral("alone.mdb"));
        // QFile::copy() does not overwrite, so the file from the kill before has to go first.
        QFile::remove(alone);
        QVERIFY(QFile::copy(logbook, alone));
        if (const std::optional<Dives> dives = readDives(alone, &problems))
            problems << CrashLedger::checkDives(ledger, *dives);
        // The list holds only this check's problems so far, so the prefix sets them apart from
        // those found in place.
        for (QString& problem : problems)
            problem.prepend(QStringLiteral("the file alone: "));
    }

    // In place, side files included, as the next start finds it.
    const std::optional<Dives> dives = readDives(logbook, &problems);
    if (dives)
        problems << CrashLedger::checkDives(ledger, *dives);

    // The saved copy: the dives of the last committed save, or of the one in
    // flight.
    const bool saveInFlight = ledger.inFlight && ledger.inFlight->kind == QLatin1String("save");
    if (QFileInfo::exists(copy)) {
        ++tally.copiesChecked;
        if (const std::optional<Dives> saved = readDives(copy, &problems)) {
            // With a save in flight the copy may hold the old dives or the present ones. If dive 1
            // was saved and dives 1 and 2 are live, a copy with both becomes the expected one, a
            // copy with only dive 1 matches the old save below, and anything else is a problem.
            if (saveInFlight && *saved == ledger.live)
                ledger.savedCopy = *saved;
            else if (!ledger.savedCopy)
                problems << QStringLiteral("a copy exists that was never saved");
            else if (*saved != *ledger.savedCopy)
                problems << QStringLiteral("the saved copy holds %1 dives, not the %2 saved")
                                .arg(saved->size())
                                .arg(ledger.savedCopy->size());
        }
    } else if (ledger.savedCopy) {
        // Holds during a save in flight too: replacing the copy must not leave a moment without
        // one.
        problems << QStringLiteral("the saved copy is gone");
    }

    // All the checks have run by now, so one failure message lists everything found along with the
    // step in flight.
    if (!problems.isEmpty()) {
        const QString inFlight
            = ledger.inFlight ? CrashLedger::stepText(*ledger.inFlight) : QStringLiteral("nothing");
        QFAIL(qPrintable(QStringLiteral("in flight: %1\n%2").arg(inFlight, problems.join(u'\n'))));
    }
    // Comes last because the checks above need the step in flight still open. Settling decides by
    // the dives found whether it took effect, and the next run starts from that result.
    if (dives)
        CrashLedger::settle(ledger, *dives);
}

void CrashTest::killsNeverLoseACommittedDive()
{
    const quint32 seed = seedFromEnvironment();
    const int kills = killsFromEnvironment();
    qInfo("seed %u, %d kills (ORVANE_CRASH_SEED=%u repeats the sequence of steps and delays)", seed,
          kills, seed);
    // Draws both the writers' seeds and the kill delays. The point within a step where a kill
    // lands still depends on the machine's timing.
    QRandomGenerator random(seed);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir root(work.path());
    for (const char* folder : {"data", "copy", "alone"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    const QString logbook = StoreFixture::createLogbook(root.filePath(QStringLiteral("data")), 3);
    const QString copy = root.filePath(QStringLiteral("copy/saved.mdb"));
    // The writer and the checks share one configuration folder.
    const TestConfig config;
    const QString configHome = config.configHome();

    Ledger ledger;
    QStringList problems;
    // The starting dives are read from the file itself, so the ledger needs no knowledge of what
    // the fixture put in.
    ledger.live = readDives(logbook, &problems).value_or(Dives());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

    Tally tally;
    for (int kill = 1; kill <= kills; ++kill) {
        // A fresh seed for each run, so that the runs do not all go through the same steps.
        const quint32 writerSeed = random.generate();
        KillMoment moment;
        // About four runs in five are killed 0 to 399 ms after "ready", the others 0 to 199 ms
        // after launch, which also covers start-up and the recovery from the kill before.
        moment.afterReady = random.bounded(5) != 0;
        moment.delayMs = int(random.bounded(moment.afterReady ? 400 : 200));
        QString failure;
        const QStringList lines = runAndKill({logbook, copy, QString::number(writerSeed)},
                                             configHome, moment, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (const QString& line : lines) {
            ledger.take(line);
            // The comparison adds 1 for a "committed" line and 0 for the others.
            tally.steps += line.startsWith(QLatin1String("committed"));
        }

        work.setAutoRemove(false); // kept for a look when a check fails
        const QByteArray where = QStringLiteral("kill %1 of %2, seed %3, files in %4")
                                     .arg(kill)
                                     .arg(kills)
                                     .arg(seed)
                                     .arg(work.path())
                                     .toUtf8();
        // Settings first: the dive checks settle the step in flight.
        checkSettings(ledger, configHome);
        // A failed check inside checkSettings() returns only from that function, so the loop has
        // to ask for the failure and stop here. The same goes for checkAfterKill() below.
        if (QTest::currentTestFailed())
            QFAIL(where.constData());
        checkAfterKill(ledger, logbook, copy, root.filePath(QStringLiteral("alone")), tally);
        if (QTest::currentTestFailed())
            QFAIL(where.constData());
        // Both checks passed, so the folder may be deleted again at the end.
        work.setAutoRemove(true);
        if (kill % 100 == 0)
            qInfo("%d kills, %d committed steps: no committed write lost", kill, tally.steps);
    }
    qInfo("%d kills, %d committed steps, %d dives now, file alone checked %d times (skipped %d "
          "times: a write was cut short and its journal or log holds it), saved copy checked %d "
          "times; no committed write lost",
          kills, tally.steps, int(ledger.live.size()), tally.aloneChecked, tally.aloneSkipped,
          tally.copiesChecked);
}

// The test needs no display because the windows live in the writer's process. The moc include
// below is needed as the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(CrashTest)
#include "tst_crash.moc"
