#include "XmlDiveReader.h"

#include "InterchangeErrors.h"
#include "ValueText.h"

#include <QFileDevice>
#include <QIODevice>
#include <QVarLengthArray>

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
    readOwnText([&] {
        const QStringView piece = m_xml.text();
        const qsizetype room = qMax<qsizetype>(0, MaxTextLength - text.size());
        text += piece.left(room);
        leftOut += qMax<qsizetype>(0, piece.size() - room);
    });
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

std::optional<double> XmlDiveReader::elementNumber(bool* blank)
{
    // Numbers are short; a longer text is no number and is not kept. The
    // text is read as the parser holds it, without making a string.
    constexpr qsizetype Longest = 64;
    QVarLengthArray<char, Longest> text;
    bool tooLong = false;
    readOwnText([&] {
        QByteArrayView piece = m_xml.utf8Text();
        // Blanks around the number do not count towards its length.
        if (text.size() + piece.size() > Longest)
            piece = text.isEmpty()          ? piece.trimmed()
                : piece.trimmed().isEmpty() ? QByteArrayView()
                                            : piece;
        if (text.size() + piece.size() > Longest)
            tooLong = true;
        else
            text.append(piece.data(), piece.size());
    });
    if (blank)
        *blank = QByteArrayView(text.constData(), text.size()).trimmed().isEmpty() && !tooLong;
    if (tooLong)
        return std::nullopt;
    return ValueText::number(QByteArrayView(text.constData(), text.size()));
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
