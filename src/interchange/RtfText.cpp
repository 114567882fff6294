/*
 * Turns RTF markup into plain text in a single pass over the characters. plain() keeps a stack of
 * open groups, each with its own hidden flag and fallback count, and adds to the output only while
 * the current group is visible. Escaped bytes gather in a buffer that is decoded before any other
 * text is added, so the order of the text is kept. Control words it has no case for are dropped
 * together with their number.
 */
#include "RtfText.h"

#include "Windows1252.h"

#include <QByteArray>
#include <QVector>

namespace orvane::RtfText {

namespace {

// Groups whose text is not part of the document's own text.
bool isHiddenDestination(QStringView word)
{
    static const char* const hidden[]
        = {"fonttbl", "colortbl",  "stylesheet",        "info",     "pict", "header", "footer",
           "object",  "listtable", "listoverridetable", "generator"};
    for (const char* name : hidden) {
        if (word == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

bool isRtf(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

QString plain(const QString& text)
{
    if (!isRtf(text))
        return text;
    QString out;
    QByteArray bytes; // \'hh escapes, decoded together
    const auto flushBytes = [&] {
        if (!bytes.isEmpty()) {
            out += fromWindows1252(bytes);
            bytes.clear();
        }
    };
    // Per open group: whether its text is hidden, and how many characters
    // stand in for each \u character.
    struct Group
    {
        bool hidden = false;
        int fallback = 1;
    };
    QVector<Group> groups{Group()};
    // Groups deeper than MaxDepth share the innermost kept one.
    constexpr qsizetype MaxDepth = 256;
    qsizetype deeper = 0;
    int skipFallback = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'{') {
            flushBytes();
            if (groups.size() >= MaxDepth) {
                ++deeper;
                continue;
            }
            // The new group starts with its parent's hidden flag and fallback count, so whatever
            // is nested in a hidden group stays hidden, and closing it brings the parent's values
            // back.
            groups.append(groups.last());
            if (i + 2 < n && text.at(i + 1) == u'\\' && text.at(i + 2) == u'*')
                groups.last().hidden = true;
            continue;
        }
        if (c == u'}') {
            flushBytes();
            // Groups past the depth limit were only counted, so those are closed first. The
            // outermost entry is never removed, which keeps groups.last() valid even when there
            // are more closing braces than opening ones.
            if (deeper > 0)
                --deeper;
            else if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        Group& group = groups.last();
        if (c == u'\\' && i + 1 < n) {
            const QChar next = text.at(i + 1);
            if (next.isLetter() && next.unicode() < 128) {
                qsizetype end = i + 1;
                while (end < n && text.at(end).unicode() < 128 && text.at(end).isLetter())
                    ++end;
                const QStringView word = QStringView(text).sliced(i + 1, end - i - 1);
                qsizetype numberEnd = end;
                if (numberEnd < n && text.at(numberEnd) == u'-')
                    ++numberEnd;
                while (numberEnd < n && numberEnd - end < 10 && text.at(numberEnd).isDigit())
                    ++numberEnd;
                bool hasNumber = false;
                const int number = QStringView(text).sliced(end, numberEnd - end).toInt(&hasNumber);
                i = numberEnd - 1;
                if (i + 1 < n && text.at(i + 1) == u' ')
                    ++i; // the space that ends a control word
                if (word != QLatin1String("u"))
                    flushBytes();
                if (isHiddenDestination(word)) {
                    group.hidden = true;
                } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                    if (!group.hidden)
                        out += u'\n';
                } else if (word == QLatin1String("tab")) {
                    if (!group.hidden)
                        out += u'\t';
                } else if (word == QLatin1String("uc") && hasNumber) {
                    group.fallback = qBound(0, number, 8);
                } else if (word == QLatin1String("u") && hasNumber) {
                    flushBytes();
                    if (!group.hidden)
                        out += QChar(char16_t(number < 0 ? number + 65536 : number));
                    skipFallback = group.fallback;
                }
                continue;
            }
            ++i;
            if (next == u'\'' && i + 2 < n) {
                bool ok = false;
                const int byte = QStringView(text).sliced(i + 1, 2).toInt(&ok, 16);
                i += 2;
                if (skipFallback > 0) {
                    --skipFallback;
                } else if (ok && !group.hidden) {
                    bytes.append(char(byte));
                }
                continue;
            }
            flushBytes();
            if (group.hidden)
                continue;
            if (next == u'\\' || next == u'{' || next == u'}')
                out += next;
            else if (next == u'~')
                out += QChar(0xA0);
            else if (next == u'_')
                out += u'-';
            else if (next == u'\n' || next == u'\r')
                out += u'\n';
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (skipFallback > 0) {
            --skipFallback;
            continue;
        }
        flushBytes();
        if (!group.hidden)
            out += c;
    }
    flushBytes();
    return out.trimmed();
}

} // namespace orvane::RtfText
