/*
 * Opens a dive file and picks its reader from the first bytes of the content, not from the file's
 * name. openForImport() opens the file, lets readerFor() choose the format, and wraps the result
 * in a FileReader that owns both file and reader. When no format matches, readerFor() looks into
 * the start of the file only to throw the most telling error.
 */
#include "DiveFiles.h"

#include "DiveFormats.h"
#include "InterchangeErrors.h"

#include <QFile>
#include <QXmlStreamReader>

namespace orvane::DiveFiles {

namespace {

// A reader that keeps the file it reads open.
class FileReader : public DiveReader
{
public:
    FileReader(std::unique_ptr<QFile> file, std::unique_ptr<DiveReader> reader)
        : m_file(std::move(file))
        , m_reader(std::move(reader))
    {
    }
    // These calls pass straight to the wrapped reader. A virtual function with a default in
    // DiveReader must be forwarded here as well, or the default would answer in the reader's
    // place.
    bool next(ImportedDive* dive) override { return m_reader->next(dive); }
    double progress() const override { return m_reader->progress(); }
    QString formatName() const override { return m_reader->formatName(); }
    QStringList notices() const override { return m_reader->notices(); }
    QStringList notDives() const override { return m_reader->notDives(); }
    QString sourceLogbook() const override { return m_reader->sourceLogbook(); }
    QList<DateOrder> possibleDateOrders() const override { return m_reader->possibleDateOrders(); }
    DateOrder dateOrder() const override { return m_reader->dateOrder(); }
    void setDateOrder(DateOrder order) override { m_reader->setDateOrder(order); }
    QList<DatePreview> previewDates(DateOrder order, int count) const override
    {
        return m_reader->previewDates(order, count);
    }

private:
    // Declared before m_reader because members are destroyed in reverse order: the reader goes
    // first, while the file it was given still exists.
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<DiveReader> m_reader;
};

} // namespace

std::unique_ptr<DiveReader> readerFor(QIODevice* device, const QString& path,
                                      const LogbookUnits& units)
{
    // peek() leaves the position where it was, so the format's reader still starts at the first
    // byte.
    const QByteArray head = device->peek(DiveFormats::HeadBytes);
    if (const DiveFormat* format = DiveFormats::recognise(head))
        return format->open(device, path, units);
    // Broken XML says where it breaks; XML of another kind is no dive log.
    const QByteArray text = DiveFormats::textStart(head);
    if (!text.startsWith('<'))
        throw InterchangeErrors::notADiveLog(path);
    QXmlStreamReader xml(text);
    // Passes over the declaration and comments to the first element; atEnd() also turns true on an
    // error, which ends the loop.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) { }
    if (xml.isStartElement())
        throw InterchangeErrors::notADiveLog(
            path, QStringLiteral("Its first element is <%1>.").arg(xml.name().left(40)));
    // Only the head of the file is parsed, so running out of text here does not mean that the file
    // is broken.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw InterchangeErrors::malformed(QStringLiteral("XML"), xml.lineNumber(),
                                           xml.columnNumber(), xml.errorString());
    throw InterchangeErrors::notADiveLog(path);
}

bool isDiveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // tried, so that the diver learns why it cannot be read
    const DiveFormat* format = DiveFormats::recognise(file.read(DiveFormats::HeadBytes));
    return format && format->inFolders;
}

std::unique_ptr<DiveReader> openForImport(const QString& path, const LogbookUnits& units)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw InterchangeErrors::cannotRead(path, file->errorString());
    // The reader gets a plain pointer, which stays valid below: moving the unique_ptr does not
    // move the QFile. If readerFor() throws, the local unique_ptr closes the file.
    auto reader = readerFor(file.get(), path, units);
    return std::make_unique<FileReader>(std::move(file), std::move(reader));
}

} // namespace orvane::DiveFiles
