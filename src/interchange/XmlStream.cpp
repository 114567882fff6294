/*
 * Turns the nodes of libxml2's pull parser into QXmlStreamReader tokens. The parser draws its
 * bytes through read() and reports faults through onError(), while readNext() moves on by one
 * token and sets the name, token and depth that the other calls rely on. text(), utf8Text() and
 * attributes() look at the node the parser stands on, so they must be called before the next
 * readNext(). The first error is the one kept, and after it readNext() returns Invalid for good.
 */
#include "XmlStream.h"

#include <QIODevice>
#include <libxml/xmlreader.h>

namespace orvane {

namespace {

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

} // namespace

XmlStream::XmlStream(QIODevice* device)
    : m_device(device)
{
    // No close callback is passed, so the device stays the caller's to close, and it must outlive
    // this object.
    m_reader = xmlReaderForIO(&XmlStream::read, nullptr, this, nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_COMPACT);
    // With m_atEnd set, readNext() returns Invalid before it would touch the null reader.
    if (!m_reader) {
        m_error = QXmlStreamReader::CustomError;
        m_errorString = QStringLiteral("out of memory");
        m_atEnd = true;
        return;
    }
    // The lambda hands the error on as a plain pointer, which keeps libxml2's types out of the
    // header.
    xmlTextReaderSetStructuredErrorHandler(
        m_reader, [](void* arg, xmlErrorPtr error) { XmlStream::onError(arg, error); }, this);
}

XmlStream::~XmlStream()
{
    if (m_reader)
        xmlFreeTextReader(m_reader);
}

int XmlStream::read(void* context, char* buffer, int size)
{
    auto* self = static_cast<XmlStream*>(context);
    // libxml2 takes 0 as the end of the input and -1 as a failure. The cast cannot overflow, since
    // no more than size bytes are read.
    const qint64 got = self->m_device->read(buffer, size);
    return got < 0 ? -1 : int(got);
}

void XmlStream::onError(void* arg, const void* reported)
{
    auto* self = static_cast<XmlStream*>(arg);
    const auto* error = static_cast<const xmlError*>(reported);
    // Warnings do not stop the reading, and a later error must not replace the first, whose line
    // and column point nearest to the cause.
    if (error->level < XML_ERR_ERROR || self->m_error != QXmlStreamReader::NoError)
        return;
    self->m_errorLine = error->line;
    // libxml2 puts the column of a parser error in int2.
    self->m_errorColumn = error->int2;
    QString message = QString::fromUtf8(error->message).trimmed();
    // These three codes are reported as a document that ended too early, any other as one that is
    // not well-formed.
    switch (error->code) {
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
        self->m_error = QXmlStreamReader::PrematureEndOfDocumentError;
        break;
    default:
        self->m_error = QXmlStreamReader::NotWellFormedError;
        if (message.startsWith(QLatin1String("Excessive depth")))
            message = QStringLiteral("elements are nested deeper than any dive log nests them");
        break;
    }
    self->m_errorString = message;
}

void XmlStream::fail()
{
    // Only fills in an error when onError() has recorded none, so that a precise message is not
    // lost to the general one.
    if (m_error == QXmlStreamReader::NoError) {
        m_error = QXmlStreamReader::NotWellFormedError;
        m_errorString = QStringLiteral("the XML is not well-formed");
    }
    m_atEnd = true;
    m_token = QXmlStreamReader::Invalid;
}

const QString* XmlStream::internedName(const unsigned char* name)
{
    // Names are told apart by address, not by their letters. Address 0x1008 shifted by 3 is 513,
    // which falls in slot 1 of 64; 0x1208 gives 577 and slot 1 too, so the two replace each other
    // there and are then found in m_names.
    Recent& recent = m_recent[(reinterpret_cast<quintptr>(name) >> 3) % m_recent.size()];
    if (recent.key != name) {
        auto found = m_names.find(name);
        if (found == m_names.end())
            found = m_names.emplace(name, fromXml(name)).first;
        // An unordered_map does not move its values when it grows, so this pointer and m_name stay
        // valid as more names are added.
        recent = {name, &found->second};
    }
    return recent.name;
}

XmlStream::TokenType XmlStream::readNext()
{
    m_textRead = false;
    if (m_atEnd)
        return m_token = QXmlStreamReader::Invalid;
    // libxml2 gives <a/> as one node without an end. The end is supplied here, with m_name still
    // "a", so callers see the same pair of tokens as for <a></a>.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        --m_depth;
        return m_token = QXmlStreamReader::EndElement;
    }
    for (;;) {
        const int rc = xmlTextReaderRead(m_reader);
        // hasError() is asked as well as rc, so an error that came through onError() ends the
        // stream even if the read itself returned a node.
        if (rc < 0 || hasError()) {
            fail();
            return m_token;
        }
        if (rc == 0) {
            // NoToken here means the input ended before it gave a single token.
            if (m_depth > 0 || m_token == QXmlStreamReader::NoToken) {
                // The input ran out before the document closed.
                if (!hasError())
                    m_error = QXmlStreamReader::PrematureEndOfDocumentError;
                fail();
                return m_token;
            }
            m_atEnd = true;
            return m_token = QXmlStreamReader::EndDocument;
        }
        // The node's own type tells text from the rest: the reader's
        // xmlTextReaderNodeType() would also tell blank text apart, looking
        // through every ancestor for xml:space, at each line break of the
        // file.
        const xmlNodePtr node = xmlTextReaderCurrentNode(m_reader);
        // A missing node is given a type that no case handles, so it is passed over like a
        // comment.
        switch (node ? node->type : XML_NOTATION_NODE) {
        case XML_ELEMENT_NODE:
            m_name = internedName(xmlTextReaderConstLocalName(m_reader));
            // An element with content is met twice, at its start and at its end, with the same
            // node type both times; only the reader's own type tells which it is.
            if (xmlTextReaderNodeType(m_reader) == XML_READER_TYPE_END_ELEMENT) {
                --m_depth;
                return m_token = QXmlStreamReader::EndElement;
            }
            ++m_depth;
            m_pendingEnd = xmlTextReaderIsEmptyElement(m_reader) == 1;
            return m_token = QXmlStreamReader::StartElement;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            return m_token = QXmlStreamReader::Characters;
        default:
            break; // comments, processing instructions, the DTD
        }
    }
}

bool XmlStream::readNextStartElement()
{
    // Text is passed over. The caller must read or skip each child found before calling again, or
    // the next call goes down into that child.
    while (readNext() != QXmlStreamReader::Invalid) {
        if (m_token == QXmlStreamReader::EndElement || m_token == QXmlStreamReader::EndDocument)
            return false;
        if (m_token == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

void XmlStream::skipCurrentElement()
{
    // Counts the current element as open: from <a> in <a><b/></a> the depth goes 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0 && readNext() != QXmlStreamReader::Invalid) {
        if (m_token == QXmlStreamReader::StartElement)
            ++depth;
        else if (m_token == QXmlStreamReader::EndElement)
            --depth;
        else if (m_token == QXmlStreamReader::EndDocument)
            break;
    }
}

QXmlStreamAttributes XmlStream::attributes() const
{
    QXmlStreamAttributes attributes;
    if (m_token != QXmlStreamReader::StartElement || !m_reader)
        return attributes;
    while (xmlTextReaderMoveToNextAttribute(m_reader) == 1) {
        // Namespace declarations are no attributes of the element.
        const QString name = fromXml(xmlTextReaderConstName(m_reader));
        if (name != QLatin1String("xmlns") && !name.startsWith(QLatin1String("xmlns:")))
            attributes.append(fromXml(xmlTextReaderConstLocalName(m_reader)),
                              fromXml(xmlTextReaderConstValue(m_reader)));
    }
    // Reading the attributes moved the parser's cursor onto them. Putting it back lets a second
    // call find them all again.
    xmlTextReaderMoveToElement(m_reader);
    return attributes;
}

QStringView XmlStream::text() const
{
    if (m_token != QXmlStreamReader::Characters)
        return {};
    // Converted once for each node, however often it is asked for. The view points into m_text, so
    // it does not outlast a text() call on a later node.
    if (!m_textRead) {
        m_text = fromXml(xmlTextReaderConstValue(m_reader));
        m_textRead = true;
    }
    return m_text;
}

QByteArrayView XmlStream::utf8Text() const
{
    if (m_token != QXmlStreamReader::Characters)
        return {};
    // The bytes belong to libxml2 and hold only until the reader moves on.
    return QByteArrayView(reinterpret_cast<const char*>(xmlTextReaderConstValue(m_reader)));
}

qint64 XmlStream::lineNumber() const
{
    // A recorded error has its own position; otherwise this is how far the parser has got.
    if (hasError() && m_errorLine > 0)
        return m_errorLine;
    return m_reader ? xmlTextReaderGetParserLineNumber(m_reader) : 0;
}

qint64 XmlStream::columnNumber() const
{
    if (hasError() && m_errorLine > 0)
        return m_errorColumn;
    return m_reader ? xmlTextReaderGetParserColumnNumber(m_reader) : 0;
}

qint64 XmlStream::characterOffset() const
{
    // The count is in bytes, and libxml2's -1 for an unknown position becomes 0.
    return m_reader ? qMax<long>(0, xmlTextReaderByteConsumed(m_reader)) : 0;
}

} // namespace orvane
