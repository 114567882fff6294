// Rich-text notes as plain text, on any text.

#include "FuzzCheck.h"
#include "RtfText.h"

#include <QString>
#include <cstdint>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = RtfText::plain(text);
    // Plain text never grows: every character comes from one of the input.
    FUZZ_CHECK(plain.size() <= text.size());
    return 0;
}
