// Speed of Generate HTML: one whole dive page with its 500 x 400 profile
// picture, and placeholder filling over pages with long memos.

#include "DiveProfile.h"
#include "ProfileImageFile.h"
#include "ProfileRenderer.h"
#include "SearchAndReplace.h"
#include "WebFileNames.h"
#include "WebPageGenerator.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

void copyFile(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite, so a file already at the target would make it fail.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
}

// Looks a field up whatever its case: "Dive Number" finds "dive number" and gives 12. A name that
// is not in the table gives an invalid QVariant. Both the page request and the name of the picture
// file draw on it.
QVariant diveField(const QString& fieldName)
{
    static const QHash<QString, QVariant> dive{
        {QStringLiteral("dive number"), 12.0},
        {QStringLiteral("date"), QDate(2024, 5, 1)},
        {QStringLiteral("dive buddy"), QStringLiteral("Mara")},
        {QStringLiteral("site name"), QStringLiteral("Blue Hole")},
        {QStringLiteral("location"), QStringLiteral("Gozo")},
        {QStringLiteral("weather"), QStringLiteral("Sunny")},
        {QStringLiteral("outside temperature"), 24.0},
        {QStringLiteral("water"), QStringLiteral("Salt")},
        {QStringLiteral("water temperature"), 19.0},
        {QStringLiteral("surface"), QStringLiteral("Calm")},
        {QStringLiteral("surf"), QStringLiteral("Small")},
        {QStringLiteral("current"), QStringLiteral("Slow")},
        {QStringLiteral("depth"), 18.5},
        {QStringLiteral("time (tbt)"), 45.0},
        {QStringLiteral("surface interval"), 60.0},
        {QStringLiteral("link to pictures"), QStringLiteral("example.org/gozo")},
        {QStringLiteral("memo"), QStringLiteral("Octopus under the arch.\nGood visibility.")},
    };
    return dive.value(fieldName.toLower());
}

void BM_GenerateWebPage(benchmark::State& state)
{
    QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/program");
    const QString templates = WebFileNames::templateFolder(program);
    QDir().mkpath(templates);
    QDir().mkpath(root.path() + QStringLiteral("/out"));
    copyFile(QStringLiteral(ORVANE_WEB_TEMPLATE), WebFileNames::templateFile(program));
    for (const QString& name :
         {WebFileNames::backgroundImageName(), WebFileNames::titleImageName()})
        copyFile(QStringLiteral(ORVANE_PICTURES_DIR "/") + name, templates + name);

    // Pairs of minute and depth. The deepest point, 18.5, and the last minute, 45, agree with the
    // depth and time that diveField gives.
    const QByteArray profile
        = DiveProfile({{0, 0}, {3, 12}, {10, 18.5}, {35, 15}, {42, 5}, {45, 0}}).serialize();
    // Filled once and used for every pass, with a fixed date, so the page does not depend on the
    // day of the run.
    WebPageRequest request;
    request.programFolder = program;
    request.htmlPath = root.path() + QStringLiteral("/out/");
    request.today = QDate(2026, 12, 15);
    request.fieldValue = diveField;
    // Holds profile and request by reference and reads htmlPath only when called, so both must
    // outlive every call. Drawing the chart and writing the GIF happen in here, and count towards
    // the page's time when the generator calls it.
    request.exportProfileImage = [&] {
        replaceWithGif(
            renderProfileImage(profile, QSize(500, 400), QStringLiteral("M")),
            profileImageFileName(request.htmlPath, diveField(QStringLiteral("Dive Number"))));
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(generateWebPage(request));
}
BENCHMARK(BM_GenerateWebPage)->Unit(benchmark::kMillisecond);

// The placeholders after a memo of state.range(0) characters, as the last
// steps of a page fill them: the search runs through the whole memo.
void BM_SearchAndReplaceAfterMemo(benchmark::State& state)
{
    // Has no "<" in it, so no placeholder can begin inside the memo.
    const QString memo(state.range(0), QLatin1Char('m'));
    const QString page = QStringLiteral("<html><body><div>") + memo
        + QStringLiteral("</div><!--DiveProfile--><p><!--TodayDate--></p></body></html>");
    for (auto _ : state) {
        // Each pass starts from the untouched page. The second replacement works on the result of
        // the first, so the memo is gone through twice.
        QString filled = SearchAndReplace(page, QStringLiteral("<!--DiveProfile-->"),
                                          QStringLiteral("<img src=\"dive_profile_ 12.gif\">"));
        filled = SearchAndReplace(filled, QStringLiteral("<!--TodayDate-->"),
                                  QStringLiteral("12/15/2026"));
        benchmark::DoNotOptimize(filled);
    }
    // Counts the page once a pass, at two bytes a character: a memo of 16,384 characters and 78 of
    // markup make 32,924 bytes.
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
    // The memo's length is the N against which the library fits the times; the markup around it
    // stays the same size.
    state.SetComplexityN(state.range(0));
}
// Five sizes, each four times the last: 16,384, 65,536, 262,144, 1,048,576 and 4,194,304
// characters. The linear fit needs this spread.
BENCHMARK(BM_SearchAndReplaceAfterMemo)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 22)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The chart's figures need fonts, which need an application; no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads QT_QPA_PLATFORM as it is constructed, so the variable has to be set by now.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have taken their own options out of argv by here. Anything
    // left, such as a mistyped option, ends the program with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
