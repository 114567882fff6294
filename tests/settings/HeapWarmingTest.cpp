#include "SettingsTests.h"

#include "HeapWarming.h"
#include "SerialWorker.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <vector>

// GCC and clang say in different ways that the address sanitizer is on.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_OF_ITS_OWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_OF_ITS_OWN 1
#endif
#endif

namespace {

constexpr std::size_t Taken = 1024 * 1024;

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults this thread takes writing Taken bytes of small
// allocations, as the window's widgets take them.
long faultsTakingTheHeap()
{
    std::vector<char*> pieces;
    pieces.reserve(Taken / 1000 + 1);
    const long before = minorFaultsOfThisThread();
    for (std::size_t taken = 0; taken < Taken; taken += 1000) {
        char* piece = static_cast<char*>(std::malloc(1000));
        std::memset(piece, 0x5a, 1000);
        pieces.push_back(piece);
    }
    const long faults = minorFaultsOfThisThread() - before;
    for (char* piece : pieces)
        std::free(piece);
    return faults;
}

// Faults counted in a program of their own: a heap that earlier tests have
// used and freed is already in place, warmed or not.
long faultsInAFreshProgram(const QString& how)
{
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--take-heap"), how});
    if (!program.waitForFinished() || program.exitCode() != 0)
        return -1;
    bool number = false;
    const long faults = program.readAllStandardOutput().trimmed().toLong(&number);
    return number ? faults : -1;
}

} // namespace

int takeHeapAndSayFaults(bool warmedFirst)
{
    orvane::SerialWorker worker;
    std::unique_ptr<orvane::HeapWarming> warming;
    if (warmedFirst) {
        warming = std::make_unique<orvane::HeapWarming>(worker, Taken + 64 * 1024);
        warming->wait();
    }
    std::printf("%ld\n", faultsTakingTheHeap());
    return 0;
}

class HeapWarmingTest : public QObject
{
    Q_OBJECT

private slots:
    void theWindowsThreadFindsItsPagesInPlace()
    {
#if defined(HEAP_OF_ITS_OWN)
        QSKIP("the address sanitizer keeps a heap of its own");
#endif
        const long cold = faultsInAFreshProgram(QStringLiteral("cold"));
        const long warm = faultsInAFreshProgram(QStringLiteral("warmed"));
        QVERIFY2(cold >= 128, qPrintable(QString::number(cold)));
        QVERIFY2(warm >= 0 && warm * 8 < cold,
                 qPrintable(QStringLiteral("%1 faults warmed, %2 cold").arg(warm).arg(cold)));
    }
};

static RegisterSettingsTest<HeapWarmingTest> registerHeapWarmingTest;

#include "HeapWarmingTest.moc"
