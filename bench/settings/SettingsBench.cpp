// One read and one write of a setting, on a hive of 5 values and of 1,000.
#include "modRegistry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString hklm = QStringLiteral("HKLM");
const QString orvaneKey = QStringLiteral("Software\\Orvane");

void fillHive(int values)
{
    for (int i = 0; i < values; ++i)
        modRegistry::WriteSettingValue(hklm, orvaneKey, QStringLiteral("Value%1").arg(i),
                                       QStringLiteral("S"),
                                       QStringLiteral("/logbook/dive %1.mdb").arg(i));
}

// Each run gets a fresh configuration folder of its own.
class Hive
{
public:
    explicit Hive(int values)
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        fillHive(values);
    }

private:
    QTemporaryDir m_dir;
};

void ReadSetting(benchmark::State& state)
{
    const Hive hive(int(state.range(0)));
    QVariant result;
    for (auto _ : state) {
        modRegistry::ReadSettingValue(hklm, orvaneKey, QStringLiteral("Value3"),
                                      QStringLiteral("S"), QString(), result);
        benchmark::DoNotOptimize(result);
    }
}

void WriteSetting(benchmark::State& state)
{
    const Hive hive(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(modRegistry::WriteSettingValue(
            hklm, orvaneKey, QStringLiteral("Value3"), QStringLiteral("D"), ++n));
}

} // namespace

BENCHMARK(ReadSetting)->Arg(5)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteSetting)->Arg(5)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
