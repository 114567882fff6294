#include "BenchLogbook.h"
#include "GifWriter.h"
#include "ProfileRenderer.h"
#include "SampleProfile.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QSize PictureSize(500, 400);

// Drawing the exported chart picture of a long, detailed dive.
void renderProfile200(benchmark::State& state)
{
    const QByteArray stored = sampleProfile(200).serialize();
    for (auto _ : state) {
        QImage image = orvane::renderProfileImage(stored, PictureSize, QStringLiteral("M"));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(renderProfile200)->Unit(benchmark::kMillisecond);

// Writing that picture as the GIF of the web page.
void writeGif200(benchmark::State& state)
{
    const QImage image = orvane::renderProfileImage(sampleProfile(200).serialize(), PictureSize,
                                                    QStringLiteral("M"));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("dive_profile_ 1.gif"));
    for (auto _ : state)
        orvane::GifWriter::writeGif(image, fileName);
}
BENCHMARK(writeGif200)->Unit(benchmark::kMillisecond);

// Parsing and writing the stored form, as every row move does.
void parseProfile200(benchmark::State& state)
{
    const QByteArray stored = sampleProfile(200).serialize();
    for (auto _ : state) {
        auto profile = orvane::DiveProfile::parse(stored);
        benchmark::DoNotOptimize(profile);
    }
}
BENCHMARK(parseProfile200)->Unit(benchmark::kMicrosecond);

// The chart as the logbook window paints it (smooth edges, the window's
// chart size): a long detailed dive, and the saw-tooth of the benchmark
// logbooks, whose line crosses each pixel row many times.
void paintWindowChart(benchmark::State& state)
{
    const QByteArray stored
        = state.range(0) == 0 ? sampleProfile(200).serialize() : BenchLogbook::profile(1);
    const auto profile = orvane::DiveProfile::parse(stored);
    QImage image(QSize(405, 245), QImage::Format_ARGB32_Premultiplied);
    orvane::ProfileRenderer renderer(QStringLiteral("M"));
    renderer.setAntialiased(true);
    for (auto _ : state) {
        QPainter painter(&image);
        renderer.paint(painter, image.rect(), *profile);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(paintWindowChart)->ArgName("sawTooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application; no screen is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
