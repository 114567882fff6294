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
    : m_device(device)
    , m_bounded(device, MaxTextLength)
    , m_xml(&m_bounded)
{
}

double XmlDiveReader::progress() const
{
    return m_bounded.progress();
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
    m_rootAttributes = m_xml.attributes();
}

QString XmlDiveReader::elementText()
{
    const QString name = m_xml.name().toString();
    m_bounded.takeLeftOut(); // what was cut before this element is not its own
    QString text;
    qint64 leftOut = 0;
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
            if (depth == 1) {
                const qsizetype room = qMax<qsizetype>(0, MaxTextLength - text.size());
                text += m_xml.text().left(room);
                leftOut += qMax<qsizetype>(0, m_xml.text().size() - room);
            }
            break;
        default:
            break;
        }
    }
    checkError();
    leftOut += m_bounded.takeLeftOut();
    if (leftOut > 0 && m_current) {
        const bool notes = name.compare(QLatin1String("para"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("notes"), Qt::CaseInsensitive) == 0;
        m_current->noteCut(notes ? QStringLiteral("notes") : QStringLiteral("<%1>").arg(name),
                           leftOut);
    }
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
