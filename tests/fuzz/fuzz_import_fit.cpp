// The FIT importer on any bytes. The input's checksum is made right first,
// so that the fuzzer's changes reach the decoder rather than stopping at
// the check (a wrong checksum alone is covered by the suite).

#include "FitDiveReader.h"
#include "FitFile.h"
#include "ImportFuzz.h"

#include <QtEndian>
#include <vector>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 16) {
        const quint16 crc = FitFile::crc(reinterpret_cast<const char*>(bytes.data()),
                                         qsizetype(bytes.size() - 2));
        qToLittleEndian<quint16>(crc, bytes.data() + bytes.size() - 2);
    }
    return fuzzImport(bytes.data(), bytes.size(),
                      [](QIODevice* device) { return std::make_unique<FitDiveReader>(device); });
}
