/*
 * Decodes two binary profile layouts into samples of a dive, one with a record per sample and one
 * with bare depths at a fixed interval. Both functions check the layout before they add anything,
 * and an empty blob counts as readable with nothing in it. A value that cannot be a depth is left
 * out without moving the samples after it.
 */
#include "SuuntoDmProfile.h"

#include <QtEndian>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace orvane::SuuntoDmProfile {

namespace {

constexpr char SampleVersion = 4;
constexpr int SampleRecord = 26;
// Deeper than any dive: a value that is no depth.
constexpr double DeepestDepth = 1000.0;

float floatAt(const char* at)
{
    // Records of 26 bytes after a single version byte leave the floats unaligned, so the bits are
    // copied rather than read through a float pointer.
    const quint32 bits = qFromLittleEndian<quint32>(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool present(float value)
{
    return std::isfinite(value) && value < FLT_MAX;
}

bool isDepth(float value)
{
    return present(value) && value >= 0.0f && value <= DeepestDepth;
}

} // namespace

Decoded fromSampleBlob(const QByteArray& blob, ImportedDive* dive)
{
    Decoded decoded;
    if (blob.isEmpty())
        return decoded;
    if (blob.at(0) != SampleVersion || (blob.size() - 1) % SampleRecord != 0) {
        decoded.readable = false;
        return decoded;
    }
    double seconds = 0.0;
    for (qsizetype at = 1; at + SampleRecord <= blob.size(); at += SampleRecord) {
        const char* record = blob.constData() + at;
        // The time advances even when the depth is left out: with steps of 10 s and no depth in
        // the second record, the samples lie at 10 s and 30 s.
        seconds += qFromLittleEndian<quint16>(record);
        const float depth = floatAt(record + 2);
        const quint32 pressure = qFromLittleEndian<quint32>(record + 6);
        const float celsius = floatAt(record + 10);
        if (isDepth(depth))
            dive->addSample({seconds, double(depth)});
        if (pressure != 0 && pressure != 0xFFFFFFFFu)
            decoded.pressures = true;
        if (present(celsius) && std::fabs(celsius) < 100.0f
            && (!decoded.lowestCelsius || celsius < *decoded.lowestCelsius))
            decoded.lowestCelsius = double(celsius);
        for (int i = 0; i < 3; ++i)
            decoded.otherValues = decoded.otherValues || present(floatAt(record + 14 + 4 * i));
    }
    return decoded;
}

Decoded fromProfileBlob(const QByteArray& blob, double intervalSeconds, ImportedDive* dive)
{
    Decoded decoded;
    if (blob.isEmpty())
        return decoded;
    // Written as a negation so that NaN is turned away too, along with zero and negative
    // intervals.
    if (blob.size() % 4 != 0 || !(intervalSeconds > 0.0) || intervalSeconds > 3600.0) {
        decoded.readable = false;
        return decoded;
    }
    for (qsizetype i = 0; i * 4 < blob.size(); ++i) {
        const float depth = floatAt(blob.constData() + i * 4);
        if (isDepth(depth))
            dive->addSample({double(i) * intervalSeconds, double(depth)});
    }
    return decoded;
}

} // namespace orvane::SuuntoDmProfile
