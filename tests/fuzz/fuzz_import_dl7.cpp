// The DAN DL7 importer on any bytes.

#include "Dl7Reader.h"
#include "ImportFuzz.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzImport(data, size,
                      [](QIODevice* device) { return std::make_unique<Dl7Reader>(device); });
}
