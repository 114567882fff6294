#include "SettingsTests.h"

#include "modRegistry.h"

#include <QGuiApplication>
#include <QTest>

namespace {

// Run as a second copy of this program by the tests of concurrent writers:
// --write-values PREFIX COUNT stores PREFIX0 = 0 ... under the program's key.
int writeValues(const QString& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        if (modRegistry::WriteSettingValue(QStringLiteral("HKLM"),
                                           QStringLiteral("Software\\Orvane"), name,
                                           QStringLiteral("D"), i)
            != 0)
            return 1;
    }
    return 0;
}

} // namespace

// --take-heap cold|warmed prints the page faults taken filling a megabyte
// of small allocations, with the heap warmed on a worker first or not.
int takeHeapAndSayFaults(bool warmedFirst);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--write-values"))
        return writeValues(arguments[2], arguments[3].toInt());
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--take-heap"))
        return takeHeapAndSayFaults(arguments[2] == QLatin1String("warmed"));

    int failures = 0;
    for (const auto& makeTest : settingsTests()) {
        const std::unique_ptr<QObject> test = makeTest();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
