#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Every test class of the settings area registers itself here; main() runs
// them one after the other.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& settingsTests();

template <typename Test> struct RegisterSettingsTest
{
    RegisterSettingsTest()
    {
        settingsTests().push_back([] { return std::make_unique<Test>(); });
    }
};

inline std::vector<TestFactory>& settingsTests()
{
    static std::vector<TestFactory> tests;
    return tests;
}
