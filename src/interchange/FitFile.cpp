/*
 * Decodes the binary FIT format: decode() checks header, length and checksum, then walks the
 * records and passes each data message to a callback. Definition records set the layout for one of
 * 16 local types, and the data records after them are read by that layout until it is redefined.
 * FitMessage reads its fields straight from the file's bytes, on request, and returns nothing for
 * a missing field, a mismatched type or an invalid marker. Structural damage throws, so a caller
 * may have received some messages before the error.
 */
#include "FitFile.h"

#include "InterchangeErrors.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <iterator>

namespace orvane {

namespace {

const QString Fit = QStringLiteral("FIT");

// Base types by their number (the low five bits): size in bytes, and
// whether signed, floating or text.
enum class Kind { Unsigned, Signed, Float, Text, Bytes };
// How to read one base type. The size is that of a single element; a field may be larger and hold
// an array.
struct BaseType
{
    int size;
    Kind kind;
    bool zeroInvalid; // the "z" types, whose invalid marker is 0
};

// Returns null for numbers beyond the table, which the accessors treat as a value not given, so an
// unknown type does not stop the decoding.
const BaseType* baseType(quint8 type)
{
    static const BaseType types[] = {
        {1, Kind::Unsigned, false}, // 0 enum
        {1, Kind::Signed, false}, // 1 sint8
        {1, Kind::Unsigned, false}, // 2 uint8
        {2, Kind::Signed, false}, // 3 sint16
        {2, Kind::Unsigned, false}, // 4 uint16
        {4, Kind::Signed, false}, // 5 sint32
        {4, Kind::Unsigned, false}, // 6 uint32
        {1, Kind::Text, false}, // 7 string
        {4, Kind::Float, false}, // 8 float32
        {8, Kind::Float, false}, // 9 float64
        {1, Kind::Unsigned, true}, // 10 uint8z
        {2, Kind::Unsigned, true}, // 11 uint16z
        {4, Kind::Unsigned, true}, // 12 uint32z
        {1, Kind::Bytes, false}, // 13 byte
        {8, Kind::Signed, false}, // 14 sint64
        {8, Kind::Unsigned, false}, // 15 uint64
        {8, Kind::Unsigned, true}, // 16 uint64z
    };
    const int number = type & 0x1F;
    return number < int(std::size(types)) ? &types[number] : nullptr;
}

// Puts the bytes together one at a time, so it needs no alignment and works the same on any host.
// The bytes 0x01 0x02 give 0x0102 as big-endian and 0x0201 as little-endian.
quint64 rawUnsigned(const char* at, int size, bool bigEndian)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (bigEndian ? size - 1 - i : i);
        value |= quint64(static_cast<unsigned char>(at[i])) << shift;
    }
    return value;
}

// The largest value of an unsigned type, and of a signed one: FIT's
// markers of a value not given.
quint64 unsignedInvalid(int size)
{
    // Size 8 is handled apart because shifting a 64-bit value by 64 bits is undefined. Size 2
    // gives 0xFFFF.
    return size >= 8 ? ~quint64(0) : (quint64(1) << (8 * size)) - 1;
}

quint64 signedInvalid(int size)
{
    // Drops the top bit of the unsigned marker: 0xFF becomes 0x7F for one byte.
    return unsignedInvalid(size) >> 1;
}

qint64 signExtended(quint64 value, int size)
{
    if (size >= 8)
        return qint64(value);
    const quint64 sign = quint64(1) << (8 * size - 1);
    // Flipping the sign bit and subtracting it extends the sign: for one byte, 0xFE becomes 0x7E,
    // less 0x80 is -2.
    return qint64((value ^ sign) - sign);
}

// The layout of one local type, as its latest definition record gave it. The size covers ordinary
// and developer fields, so a data message can be skipped whole.
struct Definition
{
    bool defined = false;
    quint16 global = 0;
    bool bigEndian = false;
    QVarLengthArray<FitMessage::Field, 32> fields;
    int developerBytes = 0;
    int size = 0; // bytes of a data message
};

// Being noreturn, it lets the checks in decode() go on without a return of their own.
[[noreturn]] void damaged(const QString& detail)
{
    throw InterchangeErrors::damaged(Fit, detail);
}

} // namespace

const FitMessage::Field* FitMessage::find(int field) const
{
    for (int i = 0; i < fieldCount; ++i) {
        if (fields[i].number == field)
            return &fields[i];
    }
    return nullptr;
}

// Gives a value for unsigned types alone; a signed field yields nothing here. A field shorter than
// its type is refused, as reading it would run into the next field, and of an array the first
// element is read.
std::optional<quint64> FitMessage::unsignedValue(int field) const
{
    const Field* f = find(field);
    const BaseType* type = f ? baseType(f->baseType) : nullptr;
    if (!type || type->kind != Kind::Unsigned || f->size < type->size)
        return std::nullopt;
    const quint64 value = rawUnsigned(data + f->offset, type->size, bigEndian);
    if (type->zeroInvalid ? value == 0 : value == unsignedInvalid(type->size))
        return std::nullopt;
    return value;
}

std::optional<qint64> FitMessage::signedValue(int field) const
{
    const Field* f = find(field);
    const BaseType* type = f ? baseType(f->baseType) : nullptr;
    if (!type || type->kind != Kind::Signed || f->size < type->size)
        return std::nullopt;
    const quint64 value = rawUnsigned(data + f->offset, type->size, bigEndian);
    if (value == signedInvalid(type->size))
        return std::nullopt;
    return signExtended(value, type->size);
}

// Widens a field of any numeric kind to double. Integers go through the typed accessors, so their
// invalid markers are applied there; text and plain bytes give nothing.
std::optional<double> FitMessage::numeric(const Field& f) const
{
    const BaseType* type = baseType(f.baseType);
    if (!type || f.size < type->size)
        return std::nullopt;
    switch (type->kind) {
    case Kind::Unsigned:
        if (const auto value = unsignedValue(f.number))
            return double(*value);
        return std::nullopt;
    case Kind::Signed:
        if (const auto value = signedValue(f.number))
            return double(*value);
        return std::nullopt;
    case Kind::Float: {
        const quint64 raw = rawUnsigned(data + f.offset, type->size, bigEndian);
        // For floats the marker is a pattern with all bits set, so it is compared before the bits
        // are read as a number.
        if (raw == unsignedInvalid(type->size))
            return std::nullopt;
        double value;
        if (type->size == 4) {
            const quint32 bits = quint32(raw);
            float single;
            std::memcpy(&single, &bits, sizeof single);
            // Copying the bits avoids reading an integer through a pointer to float, which the
            // language does not allow.
            value = single;
        } else {
            std::memcpy(&value, &raw, sizeof value);
        }
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }
    case Kind::Text:
    case Kind::Bytes:
        break;
    }
    return std::nullopt;
}

std::optional<double> FitMessage::number(int field, double scale) const
{
    const Field* f = find(field);
    if (!f)
        return std::nullopt;
    const auto value = numeric(*f);
    if (!value)
        return std::nullopt;
    // FIT integers are stored multiplied by a scale: 18500 with a scale of 1000 gives 18.5.
    return *value / scale;
}

QString FitMessage::text(int field) const
{
    const Field* f = find(field);
    const BaseType* type = f ? baseType(f->baseType) : nullptr;
    if (!type || type->kind != Kind::Text)
        return {};
    const char* at = data + f->offset;
    // The text may fill its field without a closing zero, so the search for one stops at the
    // field's size.
    const auto length = qsizetype(strnlen(at, f->size));
    return QString::fromUtf8(at, length).trimmed();
}

namespace FitFile {

bool recognises(const QByteArray& head)
{
    // The first byte is the header's own length, 12 or 14, and the signature stands at bytes 8 to
    // 11. Shorter input is rejected before a byte is looked at.
    return head.size() >= 12 && (head.at(0) == 12 || head.at(0) == 14) && head.mid(8, 4) == ".FIT";
}

// CRC-16 taken half a byte at a time, low half first, which needs a table of just 16 entries. The
// last argument is the running value, so a result can be passed in again to continue over the next
// block.
quint16 crc(const char* data, qsizetype size, quint16 crc)
{
    static const quint16 table[16]
        = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
           0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        quint16 low = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ low ^ table[byte & 0xF];
        low = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ low ^ table[(byte >> 4) & 0xF];
    }
    return crc;
}

int decode(const QByteArray& bytes, const std::function<void(const FitMessage&)>& onMessage)
{
    if (bytes.size() > MaxBytes)
        damaged(QStringLiteral("it holds %1 MB, more than any dive computer's file (at most %2 "
                               "MB)")
                    .arg(bytes.size() / (1024 * 1024))
                    .arg(MaxBytes / (1024 * 1024)));
    const char* const file = bytes.constData();
    const qsizetype total = bytes.size();
    int withDeveloperFields = 0;
    qsizetype start = 0;
    // A file may hold several FIT files one after the other.
    while (start < total) {
        // Near the end this may hold fewer than 14 bytes; recognises() then refuses anything under
        // 12.
        const QByteArray head = bytes.mid(start, 14);
        if (!recognises(head)) {
            if (start == 0)
                damaged(QStringLiteral("it has no FIT file header"));
            break; // padding after the last file
        }
        const int headerSize = head.at(0);
        // A header that calls itself 14 bytes long passes recognition with 12, so its full length
        // is checked here.
        if (total - start < headerSize)
            damaged(QStringLiteral("it ends inside its header"));
        const quint32 dataSize = qFromLittleEndian<quint32>(file + start + 4);
        const qsizetype end = start + headerSize + qsizetype(dataSize);
        // The two extra bytes are the checksum after the records. This must precede the reads
        // below, which rely on it to stay inside the buffer.
        if (qint64(dataSize) + headerSize + 2 > total - start)
            damaged(QStringLiteral("its header promises %1 bytes of records, but only %2 follow")
                        .arg(dataSize)
                        .arg(qMax<qint64>(0, total - start - headerSize - 2)));
        const quint16 stored = qFromLittleEndian<quint16>(file + end);
        // The checksum covers the header and the records. It is tested before any message of this
        // part is passed on.
        if (crc(file + start, end - start) != stored)
            damaged(QStringLiteral("its checksum does not match its content"));

        // Layouts and the last timestamp start afresh for each FIT file in a chain, so none
        // carries over from the one before.
        Definition definitions[16];
        std::optional<quint32> lastTime;
        qsizetype at = start + headerSize;
        // Called ahead of each read from the records, with the number of bytes about to be used;
        // it keeps them from running into the checksum or past the buffer.
        const auto need = [&](qsizetype count) {
            if (end - at < count)
                damaged(
                    QStringLiteral("a record at byte %1 runs past the end of the records").arg(at));
        };
        while (at < end) {
            const auto header = static_cast<unsigned char>(file[at++]);
            // The top bit must be clear as well, since in a compressed header the bit below it is
            // part of the local type.
            if ((header & 0xC0) == 0x40) {
                // A definition: the layout of the data messages of a local type.
                need(5);
                Definition& d = definitions[header & 0x0F];
                // Clearing first matters when a local type is redefined: old fields would
                // otherwise remain in front of the new ones.
                d = Definition();
                d.bigEndian = file[at + 1] == 1;
                d.global = d.bigEndian ? qFromBigEndian<quint16>(file + at + 2)
                                       : qFromLittleEndian<quint16>(file + at + 2);
                const int count = static_cast<unsigned char>(file[at + 4]);
                at += 5;
                need(3 * count);
                int offset = 0;
                for (int i = 0; i < count; ++i, at += 3) {
                    const FitMessage::Field field{static_cast<quint8>(file[at]),
                                                  static_cast<quint8>(file[at + 1]),
                                                  static_cast<quint8>(file[at + 2]), offset};
                    // Fields lie one after the other, so each offset is the sum of the sizes
                    // before it: sizes 4, 2 and 1 give offsets 0, 4 and 6.
                    offset += field.size;
                    d.fields.append(field);
                }
                // Developer fields follow the ordinary ones in a message. Their values are not
                // read, but their bytes must be counted, or the next record would be looked for in
                // the wrong place.
                if (header & 0x20) {
                    need(1);
                    const int developer = static_cast<unsigned char>(file[at++]);
                    need(3 * developer);
                    for (int i = 0; i < developer; ++i, at += 3)
                        d.developerBytes += static_cast<unsigned char>(file[at + 1]);
                }
                d.size = offset + d.developerBytes;
                d.defined = true;
                continue;
            }
            const bool compressed = header & 0x80;
            // A compressed header has two bits for the local type, so it reaches types 0 to 3; a
            // normal one has four.
            const int local = compressed ? (header >> 5) & 0x03 : header & 0x0F;
            const Definition& d = definitions[local];
            if (!d.defined)
                damaged(
                    QStringLiteral("a record at byte %1 uses a layout never defined").arg(at - 1));
            // With the whole message known to be inside the records, the accessors can read any
            // field without checking the buffer again.
            need(d.size);
            FitMessage message;
            message.global = d.global;
            // The message borrows the file's bytes and the definition's fields. It is valid during
            // the callback alone, so a receiver must copy what it keeps.
            message.data = file + at;
            message.bigEndian = d.bigEndian;
            message.fields = d.fields.constData();
            message.fieldCount = int(d.fields.size());
            if (const auto time = message.unsignedValue(253))
                lastTime = quint32(*time);
            if (compressed && lastTime) {
                // Five bits of offset from the last full timestamp, rolling over.
                const quint32 offset = header & 0x1F;
                // Example: after 1000, whose low five bits are 8, an offset of 10 gives 1002. An
                // offset of 5 is below 8, so the count has rolled over and the time is 1029.
                quint32 time = (*lastTime & ~quint32(0x1F)) + offset;
                if (offset < (*lastTime & 0x1F))
                    time += 0x20;
                lastTime = time;
            }
            // A message's own timestamp field comes first. A compressed message before any full
            // timestamp has no time, and neither has a normal one without the field.
            message.timestamp = message.unsignedValue(253)
                ? std::optional<quint32>(quint32(*message.unsignedValue(253)))
                : (compressed ? lastTime : std::nullopt);
            if (d.developerBytes > 0)
                ++withDeveloperFields;
            onMessage(message);
            at += d.size;
        }
        // Skips the two checksum bytes to reach the next file of the chain, or the end.
        start = end + 2;
    }
    return withDeveloperFields;
}

} // namespace FitFile
} // namespace orvane
