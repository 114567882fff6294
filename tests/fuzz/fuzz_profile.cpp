// The stored profile on any bytes: it parses or is refused, what parses
// stores back the same, and every value draws without fault.

#include "DiveProfile.h"
#include "FuzzCheck.h"
#include "ProfileRenderer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

using namespace orvane;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Drawing text needs fonts, hence an application; no screen is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<DiveProfile> profile = DiveProfile::parse(stored);
    if (profile) {
        const QByteArray again = profile->serialize();
        const std::optional<DiveProfile> reread = DiveProfile::parse(again);
        FUZZ_CHECK(reread.has_value());
        FUZZ_CHECK(*reread == *profile);
        FUZZ_CHECK(reread->serialize() == again);
    }
    const QImage image = renderProfileImage(stored, QSize(96, 64), QStringLiteral("m"));
    FUZZ_CHECK(image.size() == QSize(96, 64));
    return 0;
}
