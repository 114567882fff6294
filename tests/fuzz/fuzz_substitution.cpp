// Placeholder filling and number text on any text. The input is split at
// its first two NUL bytes into page, placeholder and value.

#include "FuzzCheck.h"
#include "NumberText.h"
#include "RuntimeError.h"
#include "SearchAndReplace.h"

#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <cstring>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    const QString page = QString::fromUtf8(parts.value(0));
    const QString placeholder = QString::fromUtf8(parts.value(1));
    const QString value = QString::fromUtf8(parts.value(2));

    const qsizetype at = findPlaceholder(page, placeholder);
    const QString filled = SearchAndReplace(page, placeholder, value);
    if (at < 0) {
        FUZZ_CHECK(filled == page);
    } else if (!placeholder.isEmpty()) {
        FUZZ_CHECK(filled.size() == page.size() - placeholder.size() + value.size());
        FUZZ_CHECK(filled.left(at) == page.left(at));
        FUZZ_CHECK(filled.mid(at, value.size()) == value);
    }
    const QString blank = SearchAndReplace(page, placeholder, QVariant());
    if (at >= 0 && !placeholder.isEmpty())
        FUZZ_CHECK(blank.size() == page.size() - placeholder.size() + 1);

    try {
        NumberText(value);
    } catch (const RuntimeError&) {
        // Text that is no number is refused with error 13.
    }
    if (size >= sizeof(double)) {
        double number;
        std::memcpy(&number, data, sizeof number);
        NumberText(number);
    }
    return 0;
}
