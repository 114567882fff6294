// The whole window at 10, 10,000 and 100,000 dives: from construction until
// it is shown with the first dive (offscreen), and ">" past the last dive,
// which appends a new one. Neither should grow with the logbook.

#include "ProgramFolder.h"
#include "frmOrvane.h"
#include "modRegistry.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A logbook of realistic rows (memo of a few hundred characters, a drawn
// profile of about 1.5 KB), written once per size.
QString logbook(int dives)
{
    static QMap<int, QString> made;
    if (made.contains(dives))
        return made.value(dives);
    QFile schema(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    schema.open(QIODevice::ReadOnly);
    const QString path = folder().filePath(QStringLiteral("logbook-%1.mdb").arg(dives));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Date\", \"Site Name\", "
                       "\"Depth\", \"Memo\", \"Dive Proffile\") VALUES (?1, '2025-06-01', 'House Reef', 18.5, ?2, ?3)",
                       -1, &insert, nullptr);
    const QByteArray memo = QByteArray("Easy drift along the reef, turtles at the corner. ").repeated(6);
    QByteArray profile = "orvane-profile 1\n";
    for (int minute = 0; profile.size() < 1500; ++minute)
        profile += QByteArray::number(minute) + ' ' + QByteArray::number(3 + minute % 25) + ".5\n";
    for (int n = 1; n <= dives; ++n) {
        sqlite3_bind_int(insert, 1, n);
        sqlite3_bind_text(insert, 2, memo.constData(), int(memo.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, profile.constData(), int(profile.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    made.insert(dives, path);
    return path;
}

void useLogbook(int dives)
{
    modRegistry::WriteSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"),
                                   QStringLiteral("OrvaneFileName"), QStringLiteral("S"), logbook(dives));
}

void BM_StartWindow(benchmark::State& state)
{
    useLogbook(int(state.range(0)));
    for (auto _ : state) {
        frmOrvane window;
        window.Form_Load();
        window.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
        if (window.ui()->txtDiveNumber->text() != QLatin1String("1"))
            state.SkipWithError("the first dive is not shown");
    }
}
BENCHMARK(BM_StartWindow)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ForwardPastLastDive(benchmark::State& state)
{
    useLogbook(int(state.range(0)));
    frmOrvane window;
    window.Form_Load();
    window.show();
    window.ui()->cmdMoveLast->click();
    for (auto _ : state)
        window.ui()->cmdMoveForward->click(); // each click appends a dive
}
BENCHMARK(BM_ForwardPastLastDive)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", folder().filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    orvane::ProgramFolder::setPathForTesting(folder().path());
    QImage picture(656, 452, QImage::Format_RGB32);
    picture.fill(QColor(120, 190, 230));
    picture.save(folder().filePath(QStringLiteral("school of fish.jpg")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
