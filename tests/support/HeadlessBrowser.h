#pragma once

#include <QJsonObject>
#include <QString>
#include <QTest>

// Chromium without a screen, for tests that look at pages as a browser shows
// them. A checker page loads what it examines and writes its findings as JSON
// into <pre id="result">.
namespace HeadlessBrowser {

// Why the browser cannot run here; empty when it can.
QString missingReason();

// Whether a missing browser fails the test rather than skipping it.
bool required();

// Opens the checker page, lets its scripts run for up to virtualTimeMs of
// page time, and returns its JSON findings. An empty object and *failure set
// when the browser or the checker page did not come through.
QJsonObject findings(const QString& checkerFile, int virtualTimeMs, QString* failure);

} // namespace HeadlessBrowser

// For a test's initTestCase(): skips the test where the browser can't run,
// or fails it where the browser is required.
#define REQUIRE_HEADLESS_BROWSER()                                                                 \
    do {                                                                                           \
        const QString missing = HeadlessBrowser::missingReason();                                  \
        if (!missing.isEmpty()) {                                                                  \
            if (HeadlessBrowser::required())                                                       \
                QFAIL(qPrintable(missing));                                                        \
            QSKIP(qPrintable(missing));                                                            \
        }                                                                                          \
    } while (false)
