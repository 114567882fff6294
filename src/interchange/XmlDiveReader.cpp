#include "XmlDiveReader.h"

#include "InterchangeErrors.h"

#include <QFileDevice>
#include <QIODevice>

namespace orvane {

namespace {
// No dive log has a text anywhere near this long; a longer one is cut, so
// that a hostile file cannot make us hold it whole.
constexpr qsizetype MaxTextLength = 4 * 1024 * 1024;

QString deviceName(QIODevice* device)
{
    const auto* file = qobject_cast<QFileDevice*>(device);
    return file ? file->fileName() : QString();
}
} // namespace

XmlDiveReader::XmlDiveReader(QIODevice* device)
    : m_xml(device)
    , m_device(device)
{
}

double XmlDiveReader::progress() const
{
    const qint64 size = m_device->size();
    return size > 0 ? double(m_xml.characterOffset()) / double(size) : 0.0;
}

void XmlDiveReader::readRoot(const QString& rootName)
{
    if (!m_xml.readNextStartElement()) {
        if (m_xml.error() == QXmlStreamReader::NotWellFormedError && m_xml.characterOffset() > 0
            && m_xml.lineNumber() > 1)
            checkError();
        throw InterchangeErrors::notADiveLog(deviceName(m_device));
    }
    if (m_xml.name().compare(rootName, Qt::CaseInsensitive) != 0)
        throw InterchangeErrors::notADiveLog(
            deviceName(m_device),
            QStringLiteral("Its first element is <%1>.").arg(m_xml.name().toString().left(40)));
}

QString XmlDiveReader::elementText()
{
    QString text;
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
            if (depth == 1 && text.size() < MaxTextLength)
                text += m_xml.text().left(MaxTextLength - text.size());
            break;
        default:
            break;
        }
    }
    checkError();
    return text;
}

void XmlDiveReader::checkError()
{
    if (m_xml.hasError()) {
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            fail(QStringLiteral("the file ends too early"));
        fail(m_xml.errorString());
    }
}

void XmlDiveReader::fail(const QString& detail)
{
    throw InterchangeErrors::malformed(formatName(), m_xml.lineNumber(), m_xml.columnNumber(),
                                       detail);
}

} // namespace orvane
