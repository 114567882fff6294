#include "GifEncoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvane {

namespace {

constexpr int MaxCodes = 4096; // codes of at most 12 bits
constexpr int LargestCode = MaxCodes - 1;

void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Codes packed least significant bit first into blocks of at most 255 bytes.
class CodeStream
{
public:
    explicit CodeStream(QByteArray& out)
        : m_out(out)
    {
    }

    void put(int code, int bits)
    {
        m_bitBuffer |= std::uint64_t(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            putByte(char(m_bitBuffer & 0xff));
            m_bitBuffer >>= 8;
            m_bitCount -= 8;
        }
    }

    void finish()
    {
        while (m_bitCount > 0) {
            putByte(char(m_bitBuffer & 0xff));
            m_bitBuffer >>= 8;
            m_bitCount -= 8;
        }
        if (m_blockLength > 0)
            flushBlock();
        m_out.append('\0'); // the empty block that ends the image's data
    }

private:
    void putByte(char byte)
    {
        if (m_blockLength == 255)
            flushBlock();
        m_block[m_blockLength++] = byte;
    }

    void flushBlock()
    {
        m_out.append(char(m_blockLength));
        m_out.append(m_block, m_blockLength);
        m_blockLength = 0;
    }

    QByteArray& m_out;
    std::uint64_t m_bitBuffer = 0;
    int m_bitCount = 0;
    char m_block[255] = {};
    int m_blockLength = 0;
};

// The LZW compression of the image's data, as giflib's encoder does it:
// the code width grows once the next code to be assigned no longer fits,
// checked after each code written; when code 4095 would be assigned a
// clear code is written instead and the table starts afresh.
class LzwCompressor
{
public:
    LzwCompressor(int codeSize, int alphabet, CodeStream& stream)
        : m_stream(stream)
        , m_codeSize(codeSize)
        , m_alphabet(alphabet)
        , m_clearCode(1 << codeSize)
        , m_endCode(m_clearCode + 1)
        , m_next(size_t(MaxCodes) * size_t(alphabet), 0)
    {
        restart();
        put(m_clearCode);
    }

    void compress(const unsigned char* pixels, size_t count)
    {
        if (count == 0)
            return;
        int current = pixels[0];
        // While the string coded by current is one colour over and over, its
        // length: charts are long runs of one colour, and the codes for the
        // runs of each colour are kept in order, so a run is passed over in
        // one step instead of a table look-up a pixel. The codes written are
        // the same.
        int runColour = current;
        size_t runLength = 1;
        size_t i = 1;
        while (i < count) {
            const int pixel = pixels[i];
            if (runLength > 0 && pixel == runColour) {
                const std::vector<std::uint16_t>& run = m_runs[size_t(pixel)];
                if (runLength < run.size()) {
                    const size_t limit = std::min(count, i + (run.size() - runLength));
                    size_t end = i + 1;
                    while (end < limit && pixels[end] == pixel)
                        ++end;
                    runLength += end - i;
                    current = run[runLength - 1];
                    i = end;
                    continue;
                }
            }
            std::uint16_t& known = m_next[size_t(current) * size_t(m_alphabet) + size_t(pixel)];
            ++i;
            if (known != 0) {
                // A longer run would have been passed over above.
                current = known;
                runLength = 0;
                continue;
            }
            put(current);
            if (m_nextCode >= LargestCode) {
                put(m_clearCode);
                restart();
                std::fill(m_next.begin(), m_next.end(), std::uint16_t(0));
            } else {
                if (runLength > 0 && pixel == runColour)
                    m_runs[size_t(pixel)].push_back(std::uint16_t(m_nextCode));
                known = std::uint16_t(m_nextCode++);
            }
            current = pixel;
            runColour = pixel;
            runLength = 1;
        }
        put(current);
        put(m_endCode);
    }

private:
    void restart()
    {
        m_runs.resize(size_t(m_alphabet));
        for (int colour = 0; colour < m_alphabet; ++colour)
            m_runs[size_t(colour)].assign(1, std::uint16_t(colour));
        m_nextCode = m_endCode + 1;
        m_bits = m_codeSize + 1;
        m_limit = 1 << m_bits;
    }

    void put(int code)
    {
        m_stream.put(code, m_bits);
        if (m_nextCode >= m_limit)
            m_limit = 1 << ++m_bits;
    }

    CodeStream& m_stream;
    const int m_codeSize;
    const int m_alphabet;
    const int m_clearCode;
    const int m_endCode;
    int m_nextCode = 0;
    int m_bits = 0;
    int m_limit = 0;
    // The code of each string extended by one pixel, by string and pixel; 0
    // for none, which no string of two or more pixels ever has.
    std::vector<std::uint16_t> m_next;
    // By colour, the codes of its runs of 1, 2, 3... pixels in the table.
    std::vector<std::vector<std::uint16_t>> m_runs;
};

} // namespace

QByteArray encodeGif(const IndexedPixels& pixels, int width, int height)
{
    // GIF colour tables come in powers of two, at least two entries.
    int depth = 1;
    while ((1 << depth) < pixels.palette.size())
        ++depth;
    const int tableSize = 1 << depth;

    QByteArray out;
    out.reserve(1024 + tableSize * 3 + int(pixels.indices.size() / 8));
    out.append("GIF89a");
    putWord(out, width);
    putWord(out, height);
    // A global table; eight bits of colour resolution.
    out.append(char(0x80 | (7 << 4) | (depth - 1)));
    out.append('\0'); // background colour
    out.append('\0'); // pixel aspect ratio: not given
    for (int i = 0; i < tableSize; ++i) {
        const QRgb colour = i < pixels.palette.size() ? pixels.palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }

    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width);
    putWord(out, height);
    out.append('\0'); // no table of its own, not interlaced

    const int codeSize = std::max(2, depth);
    out.append(char(codeSize));
    CodeStream stream(out);
    LzwCompressor(codeSize, tableSize, stream)
        .compress(pixels.indices.data(), size_t(width) * size_t(height));
    stream.finish();
    out.append(';');
    return out;
}

} // namespace orvane
