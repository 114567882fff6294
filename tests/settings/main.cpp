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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--write-values"))
        return writeValues(arguments[2], arguments[3].toInt());

    int failures = 0;
    for (const auto& makeTest : settingsTests()) {
        const std::unique_ptr<QObject> test = makeTest();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
