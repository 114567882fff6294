// The settings hive parser: any text either parses or is refused, and what
// a hive writes it reads back the same.

#include "FuzzCheck.h"
#include "RegistryHive.h"

#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RegistryHive> hive = RegistryHive::parse(HKEY_LOCAL_MACHINE, text);
    const std::optional<HiveLookup> found = RegistryHive::lookUp(
        HKEY_LOCAL_MACHINE, text, QStringLiteral("Software\\Orvane"), QStringLiteral("Metric"));
    // A single read refuses exactly what a whole parse refuses.
    FUZZ_CHECK(hive.has_value() == found.has_value());
    if (!hive)
        return 0;

    const QByteArray written = hive->toText();
    const std::optional<RegistryHive> again = RegistryHive::parse(HKEY_LOCAL_MACHINE, written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->toText() == written);
    return 0;
}
