#pragma once

#include <QHash>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <array>
#include <unordered_map>

class QIODevice;
struct _xmlTextReader;

namespace orvane {

// A streaming XML reader over libxml2's reader (the engine of xmllint
// --stream), with the part of QXmlStreamReader's interface the dive log
// readers use. It reads a large file at about twice the speed of
// QXmlStreamReader. Element and attribute names are local names; entity
// references beyond the predefined ones are passed over, nothing is loaded
// from the network.
class XmlStream
{
public:
    using TokenType = QXmlStreamReader::TokenType;

    explicit XmlStream(QIODevice* device);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    TokenType readNext();
    // To the next start element among the current one's children; false at
    // the current element's end.
    bool readNextStartElement();
    // To the end of the current element.
    void skipCurrentElement();

    bool atEnd() const { return m_atEnd; }
    bool isStartElement() const { return m_token == QXmlStreamReader::StartElement; }
    QStringView name() const { return m_name ? QStringView(*m_name) : QStringView(); }
    QXmlStreamAttributes attributes() const;
    QStringView text() const;
    // The same text as libxml2 holds it, UTF-8, without making a string.
    QByteArrayView utf8Text() const;

    bool hasError() const { return m_error != QXmlStreamReader::NoError; }
    QXmlStreamReader::Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    qint64 lineNumber() const;
    qint64 columnNumber() const;
    qint64 characterOffset() const;

private:
    static int read(void* context, char* buffer, int size);
    static void onError(void* arg, const void* error);
    void fail();
    const QString* internedName(const unsigned char* name);

    QIODevice* m_device;
    _xmlTextReader* m_reader = nullptr;
    TokenType m_token = QXmlStreamReader::NoToken;
    bool m_pendingEnd = false; // an empty element's end comes next
    bool m_atEnd = false;
    int m_depth = 0; // open elements
    const QString* m_name = nullptr;
    mutable QString m_text;
    mutable bool m_textRead = false;
    QXmlStreamReader::Error m_error = QXmlStreamReader::NoError;
    QString m_errorString;
    qint64 m_errorLine = 0;
    qint64 m_errorColumn = 0;
    // libxml2 keeps each name once: its text is made once per name, and the
    // last names met are found without a lookup.
    std::unordered_map<const unsigned char*, QString> m_names;
    struct Recent
    {
        const unsigned char* key = nullptr;
        const QString* name = nullptr;
    };
    std::array<Recent, 64> m_recent;
};

} // namespace orvane
