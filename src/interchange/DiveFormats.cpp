#include "DiveFormats.h"

#include "CsvDiveReader.h"
#include "DivelogXmlReader.h"
#include "DivelogsDeReader.h"
#include "DivingLogReader.h"
#include "Dl7Reader.h"
#include "FitDiveReader.h"
#include "FitFile.h"
#include "OrvaneLogbookReader.h"
#include "SourceDatabase.h"
#include "SuuntoDmReader.h"
#include "SuuntoJsonReader.h"
#include "UddfReader.h"

#include <QXmlStreamReader>
#include <cctype>

namespace orvane::DiveFormats {

namespace {

// The name of the first element of an XML file, empty when the head is no
// XML or breaks before its first element.
QString xmlRoot(const QByteArray& head)
{
    const QByteArray start = textStart(head);
    if (!start.startsWith('<'))
        return {};
    QXmlStreamReader xml(start);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name().toString();
    }
    return {};
}

bool hasXmlRoot(const QByteArray& head, QLatin1String name)
{
    return xmlRoot(head).compare(name, Qt::CaseInsensitive) == 0;
}

// The reader of an SQLite file, by the program its tables are of.
std::unique_ptr<DiveReader> openDatabase(const QString& path, const LogbookUnits& units)
{
    SourceDatabase probe(path, QStringLiteral("dive log database"));
    if (SuuntoDmReader::recognises(probe))
        return std::make_unique<SuuntoDmReader>(path);
    if (DivingLogReader::recognises(probe))
        return std::make_unique<DivingLogReader>(path);
    if (OrvaneLogbookReader::recognises(probe))
        return std::make_unique<OrvaneLogbookReader>(path, units);
    probe.refuse(QStringLiteral("it is an SQLite database, but not one of Suunto Dive Manager, "
                                "Diving Log or Orvane"));
}

QList<DiveFormat> makeFormats()
{
    QList<DiveFormat> formats;

    // Formats with a signature of their own.
    formats.append({QStringLiteral("FIT"), FitFile::recognises,
                    [](QIODevice* device, const QString&, const LogbookUnits&) {
                        return std::make_unique<FitDiveReader>(device);
                    }});
    formats.append({QStringLiteral("Suunto app JSON"), SuuntoJsonReader::recognises,
                    [](QIODevice* device, const QString&, const LogbookUnits&) {
                        return std::make_unique<SuuntoJsonReader>(device);
                    }});

    formats.append({QStringLiteral("DAN DL7"), Dl7Reader::recognises,
                    [](QIODevice* device, const QString&, const LogbookUnits&) {
                        return std::make_unique<Dl7Reader>(device);
                    }});

    // XML by its first element.

    formats.append({QStringLiteral("UDDF"),
                    [](const QByteArray& head) { return hasXmlRoot(head, QLatin1String("uddf")); },
                    [](QIODevice* device, const QString&, const LogbookUnits&) {
                        return std::make_unique<UddfReader>(device);
                    }});
    formats.append(
        {QStringLiteral("XML dive log"),
         [](const QByteArray& head) { return hasXmlRoot(head, QLatin1String("divelog")); },
         [](QIODevice* device, const QString&, const LogbookUnits&) {
             return std::make_unique<DivelogXmlReader>(device);
         }});

    formats.append({QStringLiteral("divelogs.de"), &DivelogsDeReader::recognises,
                    [](QIODevice* device, const QString& path, const LogbookUnits&) {
                        return std::make_unique<DivelogsDeReader>(device, path);
                    }});
    // Suunto Dive Manager, Diving Log and other logbooks of ours, told apart
    // by their tables. Never taken from a folder: a folder of dive files
    // may well hold the open logbook or the vendor program's own database.
    DiveFormat database{QStringLiteral("SQLite database"), &SourceDatabase::isSqlite,
                        [](QIODevice*, const QString& path, const LogbookUnits& units) {
                            return openDatabase(path, units);
                        }};
    database.inFolders = false;
    formats.append(database);

    // Last: any text that is not XML and no other format's.
    DiveFormat csv{QStringLiteral("CSV dive list"),
                   [](const QByteArray& head) {
                       return !head.contains('\0') && !textStart(head).startsWith('<');
                   },
                   [](QIODevice* device, const QString& path, const LogbookUnits& units) {
                       return std::make_unique<CsvDiveReader>(CsvTable::read(device, path), units,
                                                              path);
                   }};
    csv.inFolders = false;
    formats.append(csv);
    return formats;
}

} // namespace

const QList<DiveFormat>& all()
{
    static const QList<DiveFormat> formats = makeFormats();
    return formats;
}

const DiveFormat* recognise(const QByteArray& head)
{
    for (const DiveFormat& format : all()) {
        if (format.recognises(head))
            return &format;
    }
    return nullptr;
}

QByteArray textStart(const QByteArray& head)
{
    QByteArray start = head;
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    qsizetype blank = 0;
    while (blank < start.size() && std::isspace(static_cast<unsigned char>(start[blank])))
        ++blank;
    return start.mid(blank);
}

} // namespace orvane::DiveFormats
