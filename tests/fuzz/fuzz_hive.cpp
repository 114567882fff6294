// The settings hive parser: any text either parses or is refused, and what
// a hive writes it reads back the same. Read leniently, any text gives what
// can be read of it, which writes as a sound hive.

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

    bool damaged = false;
    const std::optional<RegistryHive> salvaged
        = RegistryHive::parse(HKEY_LOCAL_MACHINE, text, &damaged);
    bool lookUpDamaged = false;
    const std::optional<HiveLookup> salvagedValue
        = RegistryHive::lookUp(HKEY_LOCAL_MACHINE, text, QStringLiteral("Software\\Orvane"),
                               QStringLiteral("Metric"), &lookUpDamaged);
    FUZZ_CHECK(salvaged.has_value() && salvagedValue.has_value());
    FUZZ_CHECK(damaged == !hive.has_value() && lookUpDamaged == damaged);
    const HiveKey* key = salvaged->findKey(QStringLiteral("Software\\Orvane"));
    const HiveValue* value = key ? key->findValue(QStringLiteral("Metric")) : nullptr;
    FUZZ_CHECK(bool(value) == salvagedValue->value.has_value());
    FUZZ_CHECK(!value || value->data == salvagedValue->value->data);
    FUZZ_CHECK(RegistryHive::parse(HKEY_LOCAL_MACHINE, salvaged->toText()).has_value());
    if (!hive)
        return 0;
    FUZZ_CHECK(salvaged->toText() == hive->toText());

    const QByteArray written = hive->toText();
    const std::optional<RegistryHive> again = RegistryHive::parse(HKEY_LOCAL_MACHINE, written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->toText() == written);
    return 0;
}
