#include "BenchLogbook.h"
#include "CsvDiveReader.h"
#include "CsvTable.h"
#include "DiveFiles.h"
#include "DiveProfile.h"
#include "LogbookExport.h"
#include "LogbookImport.h"
#include "ProfileRenderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int ImportDives = 5000;
constexpr int SamplesPerDive = 500;
constexpr int ExportDives = 10000;
constexpr int ExportPoints = 500;

// A UDDF file as a dive computer's app writes it: 5,000 dives of 500
// samples each, one every few seconds (about 170 MB).
QString generatedUddf()
{
    static const QString path = BenchLogbook::folder() + QStringLiteral("/bench-5000x500.uddf");
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<uddf xmlns=\"http://www.streit.cc/uddf/3.2/\" version=\"3.2.0\">\n"
               "<generator><name>Bench</name></generator>\n<profiledata>\n");
    QByteArray dive;
    for (int d = 0; d < ImportDives; ++d) {
        dive.clear();
        dive += "<repetitiongroup><dive><informationbeforedive><divenumber>"
            + QByteArray::number(d + 1) + "</divenumber><datetime>"
            + QDate(2000, 1, 1).addDays(d).toString(Qt::ISODate).toLatin1()
            + "T09:00:00</datetime><airtemperature>298.15</airtemperature>"
              "</informationbeforedive>\n<samples>\n";
        for (int s = 0; s < SamplesPerDive; ++s) {
            const double depth = 20.0 * std::sin(3.14159 * s / SamplesPerDive) + (s % 7) * 0.01;
            dive += "<waypoint><depth>" + QByteArray::number(depth, 'f', 2) + "</depth><divetime>"
                + QByteArray::number(s) + "</divetime></waypoint>\n";
        }
        dive += "</samples>\n<informationafterdive><greatestdepth>20.06</greatestdepth>"
                "<lowesttemperature>290.15</lowesttemperature><diveduration>999</diveduration>"
                "<notes><para>Generated dive</para></notes></informationafterdive></dive>"
                "</repetitiongroup>\n";
        file.write(dive);
    }
    file.write("</profiledata>\n</uddf>\n");
    return path;
}

// Peak resident memory of this process, in kB.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Reads the file through once, so that every run after it finds it in the
// page cache and none pays for the disk alone.
void warmPageCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (file.read(buffer.data(), buffer.size()) > 0) { }
}

// A UDDF file of one dive whose notes are a single text of 200 MB: what a
// hostile or damaged file can hold.
QString hugeTextUddf()
{
    static const QString path = BenchLogbook::folder() + QStringLiteral("/bench-huge-text.uddf");
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<uddf><profiledata><repetitiongroup><dive><informationbeforedive><datetime>"
               "2020-01-01T09:00:00</datetime></informationbeforedive><informationafterdive>"
               "<greatestdepth>12</greatestdepth><notes><para>");
    const QByteArray piece(1024 * 1024, 'x');
    for (int i = 0; i < 200; ++i)
        file.write(piece);
    file.write("</para></notes></informationafterdive></dive></repetitiongroup></profiledata>"
               "</uddf>\n");
    return path;
}

// Run in a child: imports the file and prints the peak memory, so that the
// figure is the import's alone.
int importChild(const QString& file, const QString& logbook)
{
    const orvane::LogbookUnits units(true);
    auto reader = orvane::DiveFiles::openForImport(file, units);
    const auto summary = orvane::LogbookImport(logbook, units).run(*reader);
    std::printf("%d %ld\n", summary.imported, peakKilobytes());
    return summary.imported > 0 ? 0 : 1;
}

// One run of a program, as the kernel accounted it to that process alone.
struct ChildRun
{
    double seconds = 0; // wall
    double cpuSeconds = 0; // user and system
    int exitCode = -1;
    QByteArray output;
};

ChildRun runChild(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    ChildRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            run.output.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    run.seconds = timer.nsecsElapsed() / 1e9;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct ImportRun
{
    ChildRun child;
    long peakKb = 0;
    int imported = 0;
};

// Imports the file into a new empty logbook in a process of its own.
ImportRun importInChild(const QString& file)
{
    const QString logbook = BenchLogbook::empty(QStringLiteral("import-target.mdb"));
    ImportRun run;
    run.child = runChild(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--import-child"), file, logbook});
    const QList<QByteArray> out = run.child.output.trimmed().split(' ');
    run.imported = out.value(0).toInt();
    run.peakKb = out.value(1).toLong();
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The import of 5,000 dives of 500 samples each, beside xmllint's streaming
// parse of the same file (the floor: 2x); peak memory of the import (the
// ceiling: 100 MB). Both run as processes of their own, in turns, each
// going first in every other pair, after the file has been read once; the
// medians are reported, so that one run slowed by other work on the
// machine does not decide the figure.
void importUddf5000x500(benchmark::State& state)
{
    constexpr int Pairs = 5;
    const QString file = generatedUddf();
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    warmPageCache(file);
    std::vector<double> ours, oursCpu, theirs, theirsCpu, ratios, cpuRatios;
    long peak = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < Pairs; ++pair) {
            const auto parse = [&] {
                return runChild(xmllint,
                                {QStringLiteral("--stream"), QStringLiteral("--noout"), file});
            };
            ChildRun parsed;
            ImportRun imported;
            if (pair % 2 == 0) {
                parsed = parse();
                imported = importInChild(file);
            } else {
                imported = importInChild(file);
                parsed = parse();
            }
            if (imported.imported != ImportDives || parsed.exitCode != 0) {
                state.SkipWithError(parsed.exitCode != 0 ? "xmllint failed"
                                                         : "not every dive was imported");
                return;
            }
            ours.push_back(imported.child.seconds);
            oursCpu.push_back(imported.child.cpuSeconds);
            theirs.push_back(parsed.seconds);
            theirsCpu.push_back(parsed.cpuSeconds);
            ratios.push_back(imported.child.seconds / parsed.seconds);
            cpuRatios.push_back(imported.child.cpuSeconds / parsed.cpuSeconds);
            peak = std::max(peak, imported.peakKb);
        }
        state.SetIterationTime(median(ours));
    }
    state.counters["xmllint_s"] = median(theirs);
    state.counters["import_s"] = median(ours);
    state.counters["ratio"] = median(ratios);
    state.counters["xmllint_cpu_s"] = median(theirsCpu);
    state.counters["import_cpu_s"] = median(oursCpu);
    state.counters["cpu_ratio"] = median(cpuRatios);
    // The spread of the wall-time ratios: a wide one says the machine was busy.
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["file_MB"] = QFile(file).size() / 1e6;
}
BENCHMARK(importUddf5000x500)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A single text node of 200 MB: memory stays bounded (ceiling: 100 MB).
void importHugeText(benchmark::State& state)
{
    const QString file = hugeTextUddf();
    long peak = 0;
    for (auto _ : state) {
        const ImportRun run = importInChild(file);
        if (run.imported != 1)
            state.SkipWithError("the dive was not imported");
        peak = run.peakKb;
        state.SetIterationTime(run.child.seconds);
    }
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["file_MB"] = QFile(file).size() / 1e6;
}
BENCHMARK(importHugeText)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The realistic logbook of 10,000 dives, each with a profile of 500 points.
QString logbookWith500PointProfiles()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = BenchLogbook::folder() + QStringLiteral("/export-10000x500.mdb");
    QFile::remove(path);
    QFile::copy(BenchLogbook::path(ExportDives), path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE \"Orvane Fields Table\" SET \"Dive Proffile\" = ?1", -1, &update,
                       nullptr);
    QList<orvane::ProfilePoint> points;
    for (int p = 0; p < ExportPoints; ++p)
        points.append({p * 0.1, 20.0 * std::sin(3.14159 * p / ExportPoints) + (p % 7) * 0.1});
    const QByteArray profile = orvane::DiveProfile(points).serialize();
    sqlite3_bind_blob(update, 1, profile.constData(), int(profile.size()), SQLITE_STATIC);
    sqlite3_step(update);
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Export of 10,000 realistic dives with 500-point profiles to UDDF (the
// ceiling: 5 s).
void exportUddf10000x500(benchmark::State& state)
{
    const QString logbook = logbookWith500PointProfiles();
    const QString out = BenchLogbook::folder() + QStringLiteral("/export-10000.uddf");
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t started = std::clock();
        const int written = orvane::LogbookExport(logbook, orvane::LogbookUnits(true))
                                .write(out, orvane::LogbookExport::Format::Uddf);
        cpu.push_back(double(std::clock() - started) / CLOCKS_PER_SEC);
        wall.push_back(timer.nsecsElapsed() / 1e9);
        if (written != ExportDives)
            state.SkipWithError("not every dive was written");
    }
    state.counters["export_s"] = median(wall);
    state.counters["export_cpu_s"] = median(cpu);
    // The share of the ceiling: below 1 meets it.
    state.counters["of_5s"] = median(wall) / 5.0;
    state.counters["file_MB"] = QFile(out).size() / 1e6;
}
BENCHMARK(exportUddf10000x500)->Iterations(3)->Unit(benchmark::kSecond);

// Reading a dive list of 10,000 rows, as a spreadsheet exports it: date and
// time in one column, the site quoted.
void readCsv10000(benchmark::State& state)
{
    QByteArray text = "Dive #,Date/Time,Site,Max Depth (m),Duration (min),Water Temp (C)\r\n";
    for (int d = 0; d < 10000; ++d)
        text += QByteArray::number(d + 1) + ","
            + QDate(2000, 1, 1).addDays(d).toString(QStringLiteral("dd.MM.yyyy")).toLatin1()
            + " 09:" + QByteArray::number(10 + d % 50) + ",\"Reef " + QByteArray::number(d % 97)
            + ", north\"," + QByteArray::number(10 + d % 30) + ".5,4" + QByteArray::number(d % 10)
            + ",2" + QByteArray::number(d % 9) + "\r\n";
    for (auto _ : state) {
        QBuffer device(&text);
        device.open(QIODevice::ReadOnly);
        const QString name = QStringLiteral("list.csv");
        orvane::CsvDiveReader reader(orvane::CsvTable::read(&device, name),
                                     orvane::LogbookUnits(true), name);
        orvane::ImportedDive dive;
        int dives = 0;
        while (reader.next(&dive))
            ++dives;
        if (dives != 10000 || !dive.date.isValid())
            state.SkipWithError("not every dive was read");
    }
}
BENCHMARK(readCsv10000)->Unit(benchmark::kMillisecond);

// Drawing a profile of 10,000 points (a long dive sampled every second) in
// the chart box's size, smoothed as on screen.
void drawProfile10000(benchmark::State& state)
{
    QList<orvane::ProfilePoint> points;
    for (int s = 0; s < 10000; ++s)
        points.append({s / 60.0, 30.0 * std::sin(3.14159 * s / 10000) + (s % 13) * 0.05});
    const orvane::DiveProfile profile(points);
    QImage image(403, 243, QImage::Format_ARGB32_Premultiplied);
    orvane::ProfileRenderer renderer(QStringLiteral("M"));
    renderer.setAntialiased(true);
    for (auto _ : state) {
        QPainter painter(&image);
        renderer.paint(painter, image.rect(), profile);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(drawProfile10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--import-child") == 0) {
        QCoreApplication app(argc, argv);
        return importChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
