#pragma once

#include "BoundedTextDevice.h"
#include "DiveReader.h"
#include "XmlStream.h"

#include <QXmlStreamReader>

class QIODevice;

namespace orvane {

// What the XML readers share: a streaming reader over a device, element
// text read with a bound on its size (a longer text is cut and the cut noted
// in the dive being read), and errors that carry the line and column where
// the file went wrong.
class XmlDiveReader : public DiveReader
{
public:
    double progress() const override;

protected:
    explicit XmlDiveReader(QIODevice* device);

    // Element names are matched without regard to case and namespace.
    // Every sample's elements are matched several times over, so ASCII
    // names (all that files hold) are compared here; a name with any other
    // character goes through Unicode case folding.
    static bool is(QStringView name, const char* expected)
    {
        const auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        qsizetype i = 0;
        for (; i < name.size() && expected[i] != '\0'; ++i) {
            const char16_t c = name[i].unicode();
            if (c >= 128)
                return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
            if (lower(c) != lower(char16_t(static_cast<unsigned char>(expected[i]))))
                return false;
        }
        // Case folding keeps a name's length.
        return i == name.size() && expected[i] == '\0';
    }

    // What a walk does with an element it comes to.
    enum class Visit {
        Descend, // go on among its children
        ReadThrough, // the visitor has read it to its end
        Stop, // the same, and the walk stops here for now
    };

    // Walks the elements below the current one, showing each start element
    // to `visit` with how deep it stands (1: a child) and each end element
    // to `leave`. `*depth` keeps the place, so a walk that was told to Stop
    // goes on from there when called again. True when it stopped, false
    // when the element has ended (or the file, which throws if too early).
    template <typename Visitor, typename Leaver> bool walk(int* depth, Visitor visit, Leaver leave)
    {
        while (*depth > 0 && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                leave(m_xml.name());
                --*depth;
            } else if (token == QXmlStreamReader::StartElement) {
                const Visit step = visit(m_xml.name(), *depth);
                if (step == Visit::Descend)
                    ++*depth;
                else if (step == Visit::Stop)
                    return true;
            }
        }
        checkError();
        return false;
    }

    // The same over the whole of the current element.
    template <typename Visitor> void walkElement(Visitor visit)
    {
        int depth = 1;
        walk(&depth, visit, [](QStringView) {});
    }

    // The log below its root element, a dive at a time: the visitor reads
    // a dive (startDive, then the dive's own elements) and says Stop. False
    // when the log has no more dives.
    template <typename Visitor, typename Leaver>
    bool walkLog(const QString& rootName, Visitor visit, Leaver leave)
    {
        if (!m_started) {
            readRoot(rootName);
            m_started = true;
            m_logDepth = 1;
        }
        m_current = nullptr;
        return walk(&m_logDepth, visit, leave);
    }

    void startDive(ImportedDive* dive)
    {
        *dive = ImportedDive();
        dive->ordinal = ++m_ordinal;
        m_current = dive;
    }

    // Moves to the root element; throws when the file is not XML or has
    // another root.
    void readRoot(const QString& rootName);
    // The text of the current element, whose children are skipped.
    QString elementText();
    // The number the current element holds, read without building a string
    // (most elements of a file are its samples' numbers); *blank tells an
    // empty element from one that holds something else.
    std::optional<double> elementNumber(bool* blank = nullptr);
    // Reads to the end of the current element, calling `take` at each piece
    // of its own text (not its children's), which m_xml then holds.
    template <typename Taker> void readOwnText(Taker take)
    {
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (depth == 1)
                    take();
                break;
            default:
                break;
            }
        }
        checkError();
    }
    // Throws the reader's error, if any, with its line and column.
    void checkError();
    [[noreturn]] void fail(const QString& detail);

    QIODevice* m_device;
    QXmlStreamAttributes m_rootAttributes;
    BoundedTextDevice m_bounded;
    XmlStream m_xml;

private:
    ImportedDive* m_current = nullptr; // the dive being read, for noting cut texts
    int m_ordinal = 0;
    int m_logDepth = 0;
    bool m_started = false;
};

} // namespace orvane
