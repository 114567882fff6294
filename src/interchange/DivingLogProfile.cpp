/*
 * Decodes two strings of fixed-width digit records into dive samples and a short summary. The
 * depth string is checked as a whole before the first sample is added, so a bad one leaves the
 * dive untouched. The temperatures are a second pass over the same records, made only when their
 * number matches.
 */
#include "DivingLogProfile.h"

namespace orvane::DivingLogProfile {

namespace {

constexpr qsizetype DepthRecord = 12;
constexpr qsizetype DepthDigits = 5;
constexpr qsizetype TemperatureRecord = 11;
constexpr qsizetype TemperatureDigits = 3;
constexpr qsizetype TankDigit = 7;

bool allDigits(const QByteArray& text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int digits(const char* at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = 0; i < count; ++i)
        value = value * 10 + (at[i] - '0');
    return value;
}

} // namespace

Decoded decode(const QByteArray& depths, const QByteArray& temperatures, double intervalSeconds,
               ImportedDive* dive)
{
    Decoded decoded;
    if (depths.isEmpty())
        return decoded;
    // Written as a negated comparison so that a NaN interval is refused too.
    if (depths.size() % DepthRecord != 0 || !allDigits(depths) || !(intervalSeconds > 0.0)
        || intervalSeconds > 3600.0) {
        decoded.readable = false;
        return decoded;
    }
    const qsizetype count = depths.size() / DepthRecord;
    qsizetype last = -1; // the last sample below the surface
    for (qsizetype i = 0; i < count; ++i) {
        if (digits(depths.constData() + i * DepthRecord, DepthDigits) > 0)
            last = i;
    }
    // Keeps one record past the last one below the surface: with last = 9, records 0 to 10. The
    // minimum covers a dive that ends below the surface.
    const qsizetype kept = std::min(count, last + 2);
    for (qsizetype i = 0; i < kept; ++i) {
        const char* record = depths.constData() + i * DepthRecord;
        dive->addSample({double(i + 1) * intervalSeconds, digits(record, DepthDigits) / 100.0});
        for (qsizetype d = DepthDigits; d < DepthRecord; ++d)
            decoded.warnings = decoded.warnings || record[d] != '0';
    }

    const bool withTemperatures = temperatures.size() % TemperatureRecord == 0
        && temperatures.size() / TemperatureRecord == count && allDigits(temperatures);
    if (!withTemperatures)
        return decoded;
    char tank = 0;
    for (qsizetype i = 0; i < kept; ++i) {
        const char* record = temperatures.constData() + i * TemperatureRecord;
        const double celsius = digits(record, TemperatureDigits) / 10.0;
        // 000 stands for a sample without a temperature.
        if (celsius > 0.0 && (!decoded.lowestCelsius || celsius < *decoded.lowestCelsius))
            decoded.lowestCelsius = celsius;
        const char inUse = record[TankDigit];
        if (inUse != '0') {
            // Zeros are skipped, so 1, 0, 1 is no change while 1, 0, 2 is one.
            decoded.tankChanges = decoded.tankChanges || (tank != 0 && inUse != tank);
            tank = inUse;
        }
    }
    return decoded;
}

} // namespace orvane::DivingLogProfile
