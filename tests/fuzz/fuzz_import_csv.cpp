// The CSV importer (dive lists and profiles) on any bytes.

#include "CsvDiveReader.h"
#include "CsvTable.h"
#include "ImportFuzz.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImport(data, size, [](QIODevice* device) {
        const QString path = QStringLiteral("fuzz.csv");
        return std::make_unique<CsvDiveReader>(CsvTable::read(device, path), LogbookUnits(true),
                                               path);
    });
}
