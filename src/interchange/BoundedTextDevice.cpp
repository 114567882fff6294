#include "BoundedTextDevice.h"

#include <cstring>

namespace orvane {

namespace {
// Near the bound, bytes are looked at one by one to find a place to cut.
constexpr qint64 Margin = 16;
} // namespace

BoundedTextDevice::BoundedTextDevice(QIODevice* source, qint64 maxRun)
    : m_source(source)
    , m_maxRun(maxRun)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 BoundedTextDevice::takeLeftOut()
{
    const qint64 leftOut = m_leftOut;
    m_leftOut = 0;
    return leftOut;
}

double BoundedTextDevice::progress() const
{
    const qint64 size = m_source->size();
    return size > 0 && !m_source->isSequential() ? double(m_source->pos()) / double(size) : 0.0;
}

qint64 BoundedTextDevice::readData(char* data, qint64 maxSize)
{
    // Reads until something passes or the source ends: a read that gives
    // nothing would look like the end of the file.
    for (;;) {
        m_chunk.resize(qMin<qint64>(maxSize, 256 * 1024));
        const qint64 got = m_source->read(m_chunk.data(), m_chunk.size());
        if (got <= 0)
            return got;
        const qint64 kept = pass(m_chunk.constData(), got, data);
        if (kept > 0)
            return kept;
    }
}

qint64 BoundedTextDevice::pass(const char* in, qint64 size, char* out)
{
    qint64 kept = 0;
    qint64 i = 0;
    while (i < size) {
        const char* at = in + i;
        const qint64 rest = size - i;
        if (m_inTag) {
            const void* end = std::memchr(at, '>', size_t(rest));
            const qint64 span = end ? static_cast<const char*>(end) - at + 1 : rest;
            std::memcpy(out + kept, at, size_t(span));
            kept += span;
            i += span;
            if (end) {
                m_inTag = false;
                m_run = 0;
                m_dropping = false;
                m_entityOpen = false;
            }
            continue;
        }
        const void* open = std::memchr(at, '<', size_t(rest));
        const qint64 text = open ? static_cast<const char*>(open) - at : rest;
        if (m_dropping) {
            m_leftOut += text;
        } else if (m_run + text < m_maxRun - Margin) {
            std::memcpy(out + kept, at, size_t(text));
            kept += text;
            m_run += text;
            // Whether the run ends inside an entity ("&am"): entities are
            // short, so the last few bytes tell.
            for (qint64 k = text - 1; k >= 0; --k) {
                if (at[k] == ';' || k < text - Margin) {
                    m_entityOpen = false;
                    break;
                }
                if (at[k] == '&') {
                    m_entityOpen = true;
                    break;
                }
            }
        } else {
            for (qint64 k = 0; k < text; ++k) {
                const char c = at[k];
                if (m_dropping) {
                    ++m_leftOut;
                    continue;
                }
                const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                if (m_run >= m_maxRun && !m_entityOpen && !continuation) {
                    m_dropping = true;
                    ++m_leftOut;
                    continue;
                }
                out[kept++] = c;
                ++m_run;
                if (c == '&')
                    m_entityOpen = true;
                else if (c == ';')
                    m_entityOpen = false;
            }
        }
        i += text;
        if (open) {
            out[kept++] = '<';
            ++i;
            m_inTag = true;
        }
    }
    return kept;
}

} // namespace orvane
