// The Suunto app JSON importer on any bytes.

#include "ImportFuzz.h"
#include "SuuntoJsonReader.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImport(data, size,
                      [](QIODevice* device) { return std::make_unique<SuuntoJsonReader>(device); });
}
