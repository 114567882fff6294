#include "Windows1252.h"

#include <QStringDecoder>

namespace orvane {

namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t upperControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = quint8(byte);
        *out++ = (code >= 0x80 && code < 0xA0) ? QChar(upperControlRange[code - 0x80])
                                               : QChar(char16_t(code));
    }
    return text;
}

DecodedText fromUtf8OrWindows1252(QByteArrayView bytes)
{
    // A byte order mark stays in the text, as QString::fromUtf8 keeps it.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless
                            | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {std::move(text), false};
    return {fromWindows1252(bytes), true};
}

} // namespace orvane
