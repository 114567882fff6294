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
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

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

struct ChildRun
{
    double seconds = 0;
    long peakKb = 0;
    int imported = 0;
};

ChildRun importInChild(const QString& file)
{
    const QString logbook = BenchLogbook::empty(QStringLiteral("import-target.mdb"));
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--import-child"), file, logbook});
    child.waitForFinished(-1);
    ChildRun run;
    run.seconds = timer.elapsed() / 1000.0;
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    run.imported = out.value(0).toInt();
    run.peakKb = out.value(1).toLong();
    return run;
}

// The import of 5,000 dives of 500 samples each, beside xmllint's streaming
// parse of the same file (the floor: 2x); peak memory of the import (the
// ceiling: 100 MB).
void importUddf5000x500(benchmark::State& state)
{
    const QString file = generatedUddf();
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    double ours = 0, theirs = 0;
    long peak = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        if (!xmllint.isEmpty()) {
            timer.start();
            QProcess::execute(xmllint,
                              {QStringLiteral("--stream"), QStringLiteral("--noout"), file});
            theirs = timer.elapsed() / 1000.0;
        }
        const ChildRun run = importInChild(file);
        if (run.imported != ImportDives)
            state.SkipWithError("not every dive was imported");
        ours = run.seconds;
        peak = run.peakKb;
        state.SetIterationTime(ours);
    }
    state.counters["xmllint_s"] = theirs;
    state.counters["import_s"] = ours;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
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
        const ChildRun run = importInChild(file);
        if (run.imported != 1)
            state.SkipWithError("the dive was not imported");
        peak = run.peakKb;
        state.SetIterationTime(run.seconds);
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
    for (auto _ : state) {
        const int written = orvane::LogbookExport(logbook, orvane::LogbookUnits(true))
                                .write(out, orvane::LogbookExport::Format::Uddf);
        if (written != ExportDives)
            state.SkipWithError("not every dive was written");
    }
    state.counters["file_MB"] = QFile(out).size() / 1e6;
}
BENCHMARK(exportUddf10000x500)->Iterations(2)->Unit(benchmark::kSecond);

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
