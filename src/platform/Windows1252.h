#pragma once

#include <QByteArrayView>
#include <QString>

namespace orvane {

// Text in Windows-1252, the code page of files written by Windows programs in
// Western Europe. Every byte maps to one character; the five bytes the code
// page leaves unassigned map to the C1 control of the same number, as
// browsers read them.
QString fromWindows1252(QByteArrayView bytes);

// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252; never a
// replacement character for a byte that was there.
struct DecodedText
{
    QString text;
    bool wasWindows1252 = false;
};
DecodedText fromUtf8OrWindows1252(QByteArrayView bytes);

} // namespace orvane
