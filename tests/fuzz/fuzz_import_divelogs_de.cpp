// The importer of divelogs.de archives (zip) on any bytes.

#include "DivelogsDeReader.h"
#include "ImportFuzz.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImport(data, size, [](QIODevice* device) {
        return std::make_unique<DivelogsDeReader>(device, QStringLiteral("fuzz.DLD"));
    });
}
