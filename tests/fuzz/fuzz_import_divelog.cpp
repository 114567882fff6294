// The importer of the open XML dive log on any bytes.

#include "DivelogXmlReader.h"
#include "ImportFuzz.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImport(data, size,
                      [](QIODevice* device) { return std::make_unique<DivelogXmlReader>(device); });
}
