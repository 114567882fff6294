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
    // Reads straight into the caller's buffer: a cut only ever moves bytes
    // towards its start, so the work is done in place. Reads until something
    // passes or the source ends: a read that gives nothing would look like
    // the end of the file.
    for (;;) {
        const qint64 got = m_source->read(data, maxSize);
        if (got <= 0)
            return got;
        const qint64 kept = skim(data, got) ? got : pass(data, got, data);
        if (kept > 0)
            return kept;
    }
}

bool BoundedTextDevice::skim(const char* in, qint64 size)
{
    // No run of text in this piece can reach the bound: only the state at
    // its end matters, and that is told by its last tag.
    if (m_dropping || m_run + size >= m_maxRun - Margin)
        return false;
    const char* end = in + size;
    const char* open = static_cast<const char*>(memrchr(in, '<', size_t(size)));
    const char* from = open ? open : in;
    if (open || m_inTag) {
        const char* close = static_cast<const char*>(std::memchr(from, '>', size_t(end - from)));
        if (!close) {
            m_inTag = true;
            return true;
        }
        m_inTag = false;
        m_run = 0;
        m_entityOpen = false;
        from = close + 1;
    }
    m_run += end - from;
    noteEntity(from, end - from);
    return true;
}

void BoundedTextDevice::noteEntity(const char* text, qint64 size)
{
    // Whether the run ends inside an entity ("&am"): entities are short, so
    // the last few bytes tell.
    for (qint64 k = size - 1; k >= 0; --k) {
        if (text[k] == ';' || k < size - Margin) {
            m_entityOpen = false;
            return;
        }
        if (text[k] == '&') {
            m_entityOpen = true;
            return;
        }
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
            std::memmove(out + kept, at, size_t(span));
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
            std::memmove(out + kept, at, size_t(text));
            kept += text;
            m_run += text;
            noteEntity(at, text);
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
