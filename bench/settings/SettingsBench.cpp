// One read and one write of a setting, on hives of 5, 1,000 and 20,000 values;
// and reading a hive whose keys go down 64 and 512 levels (Windows' limit).
#include "RegistryHive.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString hklm = QStringLiteral("HKLM");
const QString orvaneKey = QStringLiteral("Software\\Orvane");

// Written as a file, as writing 20,000 values one by one would take the
// whole run; half of them in keys of their own, as a hive shared with other
// programs holds many keys.
void fillHive(const QString& configFolder, int values)
{
    QByteArray text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n";
    for (int i = 0; i < values / 2 + 1; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=\"/logbook/dive " + QByteArray::number(i)
            + ".mdb\"\n";
    for (int i = values / 2 + 1; i < values; ++i)
        text += "\n[HKEY_LOCAL_MACHINE\\Software\\Other\\Key" + QByteArray::number(i)
            + "]\n\"Value\"=dword:0000000c\n";
    QDir().mkpath(configFolder + QStringLiteral("/orvane/registry"));
    QFile file(configFolder + QStringLiteral("/orvane/registry/HKLM.reg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the hive");
}

// Each run gets a fresh configuration folder of its own.
class Hive
{
public:
    explicit Hive(int values)
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        fillHive(m_dir.path(), values);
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
    for (auto _ : state) {
        if (modRegistry::WriteSettingValue(hklm, orvaneKey, QStringLiteral("Value3"),
                                           QStringLiteral("D"), ++n)
            != 0)
            state.SkipWithError("the write failed");
    }
}

// Every key one level below the one before, each with a value, as a hive
// that holds one deep key is written.
void ParseDeepHive(benchmark::State& state)
{
    QByteArray text = "REGEDIT4\n\n";
    QByteArray path = "HKEY_LOCAL_MACHINE";
    for (int level = 0; level < state.range(0); ++level) {
        path += "\\Level" + QByteArray::number(level);
        text += "[" + path + "]\n\"Value\"=dword:0000000c\n\n";
    }
    for (auto _ : state) {
        const auto hive = orvane::RegistryHive::parse(orvane::HKEY_LOCAL_MACHINE, text);
        if (!hive)
            state.SkipWithError("the hive did not parse");
        benchmark::DoNotOptimize(hive);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(ParseDeepHive)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadSetting)->Arg(5)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteSetting)->Arg(5)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
