/*
 * Builds a whole FIT file in memory from a Dive. Writer appends definition messages and
 * little-endian data messages but does not check one against the other: after each header the
 * values must follow in the order and widths of the definition. file() puts the header in front
 * and two spare bytes behind, then leaves the data size and both checksums to withChecksum(),
 * which tests can also call on bytes they changed.
 */
#include "FitFixture.h"

#include "FitFile.h"

#include <QtEndian>
#include <cmath>

namespace FitFixture {

namespace {

// Field definitions: number, size, base type.
struct F
{
    quint8 number, size, type;
};

class Writer
{
public:
    // Bit 0x40 marks a definition and 0x20 says developer fields follow, so local type 2 with them
    // starts with 0x62. Here developer is the size in bytes of the single such field.
    void define(int local, quint16 global, std::initializer_list<F> fields, int developer = 0)
    {
        m_data += char(0x40 | (developer ? 0x20 : 0) | local);
        m_data += char(0);
        m_data += char(0); // little-endian
        append16(global);
        m_data += char(fields.size());
        for (const F& f : fields) {
            m_data += char(f.number);
            m_data += char(f.size);
            m_data += char(f.type);
        }
        if (developer) {
            m_data += char(1);
            m_data += char(0);
            m_data += char(developer);
            m_data += char(0);
        }
    }
    void header(int local) { m_data += char(local); }
    void compressed(int local, quint32 time)
    {
        // Two bits hold the local type, so it must be 0 to 3, and five hold the low bits of the
        // time: type 3 with low bits 4 gives 0xE4.
        m_data += char(0x80 | (local << 5) | (time & 0x1F));
    }
    void u8(quint32 v) { m_data += char(v); }
    void u16(quint32 v) { append16(quint16(v)); }
    void u32(quint32 v)
    {
        char bytes[4];
        qToLittleEndian<quint32>(v, bytes);
        m_data.append(bytes, 4);
    }
    void raw(const QByteArray& bytes) { m_data += bytes; }
    const QByteArray& data() const { return m_data; }

private:
    void append16(quint16 v)
    {
        char bytes[2];
        qToLittleEndian<quint16>(v, bytes);
        m_data.append(bytes, 2);
    }
    QByteArray m_data;
};

quint32 fitTime(const QDateTime& utc)
{
    return quint32(utc.toSecsSinceEpoch() - orvane::FitFile::SecondsBefore1970);
}

} // namespace

QByteArray withChecksum(QByteArray bytes)
{
    // A 14-byte header and a 2-byte checksum are the least a file has; anything shorter is
    // returned as it is.
    if (bytes.size() < 16)
        return bytes;
    bytes.chop(2);
    // The order matters: the header's checksum covers this size, and the file's checksum covers
    // both. For 100 bytes, 98 remain after the chop and the size is 84.
    qToLittleEndian<quint32>(quint32(bytes.size() - 14), bytes.data() + 4);
    const quint16 headerCrc = orvane::FitFile::crc(bytes.constData(), 12);
    qToLittleEndian<quint16>(headerCrc, bytes.data() + 12);
    const quint16 crc = orvane::FitFile::crc(bytes.constData(), bytes.size());
    char end[2];
    qToLittleEndian<quint16>(crc, end);
    bytes.append(end, 2);
    return bytes;
}

QByteArray file(const Dive& dive)
{
    Writer w;
    const quint32 start = fitTime(dive.startUtc);
    w.define(0, 0, {{0, 1, 0x00}, {1, 2, 0x84}, {3, 4, 0x8C}});
    w.header(0);
    w.u8(4); // activity
    w.u16(1);
    w.u32(dive.serial);

    w.define(1, 259, {{254, 2, 0x84}, {0, 1, 0x02}, {1, 1, 0x02}, {2, 1, 0x00}});
    for (int i = 0; i < dive.gases.size(); ++i) {
        w.header(1);
        w.u16(i);
        w.u8(dive.gases.at(i).second);
        w.u8(dive.gases.at(i).first);
        w.u8(1); // enabled
    }

    // Records: a full timestamp, then compressed ones while the gap allows.
    w.define(2, 20, {{253, 4, 0x86}, {92, 4, 0x86}, {13, 1, 0x01}}, dive.developerField ? 3 : 0);
    // The same record without a timestamp, for use with compressed headers.
    w.define(3, 20, {{92, 4, 0x86}, {13, 1, 0x01}});
    std::optional<quint32> last;
    for (const auto& [seconds, metres] : dive.depths) {
        const quint32 time = start + quint32(seconds);
        // Millimetres, rounded: 17.35 m is stored as 17350.
        const auto depth = quint32(std::lround(metres * 1000));
        // Five bits of time repeat after 32 seconds, so a longer gap needs a full timestamp. In
        // the default dive the gaps of 4 and 16 seconds are compressed, those of 40 and 35 are
        // not.
        if (last && time - *last < 32) {
            w.compressed(3, time);
        } else {
            w.header(2);
            w.u32(time);
        }
        w.u32(depth);
        w.u8(quint8(dive.celsius));
        // Only definition 2 declares the developer bytes, so they follow full records alone. The
        // test needs the old value of last, which is therefore updated afterwards.
        if (!(last && time - *last < 32) && dive.developerField)
            w.raw(QByteArray("\x07\x08\x09", 3));
        last = time;
    }
    const int elapsed = dive.depths.isEmpty() ? 0 : dive.depths.last().first;
    const quint32 end = start + quint32(elapsed);

    w.define(4, 18, {{254, 2, 0x84}, {253, 4, 0x86}, {2, 4, 0x86}, {5, 1, 0x00}, {7, 4, 0x86}});
    w.header(4);
    w.u16(0);
    w.u32(end);
    w.u32(start);
    w.u8(dive.sport);
    w.u32(quint32(elapsed) * 1000);

    double deepest = 0;
    for (const auto& sample : dive.depths)
        deepest = std::max(deepest, sample.second);
    w.define(
        5, 268,
        {{253, 4, 0x86}, {0, 2, 0x84}, {1, 2, 0x84}, {3, 4, 0x86}, {10, 4, 0x86}, {11, 4, 0x86}});
    w.header(5);
    w.u32(end);
    // Ties the summary to message 18, the session above, by its index 0.
    w.u16(18);
    w.u16(0);
    w.u32(quint32(std::lround(deepest * 1000)));
    // All bits set is FIT's mark for a 32-bit value that is not given.
    w.u32(dive.number > 0 ? quint32(dive.number) : 0xFFFFFFFF);
    w.u32(quint32(elapsed) * 1000);

    w.define(6, 34, {{253, 4, 0x86}, {5, 4, 0x86}});
    w.header(6);
    w.u32(end);
    // Added in 64 bits, so that an offset west of UTC can be negative.
    w.u32(quint32(qint64(end) + dive.localOffset));

    QByteArray bytes(14, '\0');
    bytes[0] = 14;
    bytes[1] = 0x20;
    qToLittleEndian<quint16>(2132, bytes.data() + 2);
    bytes.replace(8, 4, ".FIT");
    bytes += w.data();
    bytes += QByteArray(2, '\0');
    return withChecksum(bytes);
}

} // namespace FitFixture
