#include "DiveFiles.h"

#include "CsvDiveReader.h"
#include "DivelogXmlReader.h"
#include "InterchangeErrors.h"
#include "UddfReader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace orvane::DiveFiles {

namespace {

constexpr qint64 HeadBytes = 64 * 1024;

// A reader that keeps the file it reads open.
class FileReader : public DiveReader
{
public:
    FileReader(std::unique_ptr<QFile> file, std::unique_ptr<DiveReader> reader)
        : m_file(std::move(file))
        , m_reader(std::move(reader))
    {
    }
    bool next(ImportedDive* dive) override { return m_reader->next(dive); }
    double progress() const override { return m_reader->progress(); }
    QString formatName() const override { return m_reader->formatName(); }
    QStringList notices() const override { return m_reader->notices(); }
    QList<DateOrder> possibleDateOrders() const override { return m_reader->possibleDateOrders(); }
    DateOrder dateOrder() const override { return m_reader->dateOrder(); }
    void setDateOrder(DateOrder order) override { m_reader->setDateOrder(order); }
    QList<DatePreview> previewDates(DateOrder order, int count) const override
    {
        return m_reader->previewDates(order, count);
    }

private:
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<DiveReader> m_reader;
};

} // namespace

Format detect(const QByteArray& head)
{
    QByteArray start = head;
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    if (!start.trimmed().startsWith('<'))
        return Format::Csv;
    QXmlStreamReader xml(start);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name().compare(QLatin1String("uddf"), Qt::CaseInsensitive) == 0)
                return Format::Uddf;
            if (xml.name().compare(QLatin1String("divelog"), Qt::CaseInsensitive) == 0)
                return Format::DivelogXml;
            return Format::Unknown;
        }
    }
    return Format::Unknown;
}

std::unique_ptr<DiveReader> readerFor(QIODevice* device, const QString& path,
                                      const LogbookUnits& units)
{
    const QByteArray head = device->peek(HeadBytes);
    switch (detect(head)) {
    case Format::Uddf:
        return std::make_unique<UddfReader>(device);
    case Format::DivelogXml:
        return std::make_unique<DivelogXmlReader>(device);
    case Format::Csv:
        if (head.contains('\0'))
            break;
        return std::make_unique<CsvDiveReader>(CsvTable::read(device, path), units, path);
    case Format::Unknown: {
        // Broken XML says where it breaks; XML of another kind is no dive log.
        QXmlStreamReader xml(head);
        while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) { }
        if (xml.isStartElement())
            throw InterchangeErrors::notADiveLog(
                path, QStringLiteral("Its first element is <%1>.").arg(xml.name().left(40)));
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw InterchangeErrors::malformed(QStringLiteral("XML"), xml.lineNumber(),
                                               xml.columnNumber(), xml.errorString());
        break;
    }
    }
    throw InterchangeErrors::notADiveLog(path);
}

std::unique_ptr<DiveReader> openForImport(const QString& path, const LogbookUnits& units)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw InterchangeErrors::cannotRead(path, file->errorString());
    auto reader = readerFor(file.get(), path, units);
    return std::make_unique<FileReader>(std::move(file), std::move(reader));
}

} // namespace orvane::DiveFiles
