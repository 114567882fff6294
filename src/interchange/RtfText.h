#pragma once

#include <QString>

namespace orvane {

// The plain text of a rich-text (RTF) document, as some programs store
// their notes: paragraphs become lines, font and colour tables and other
// hidden groups are left out, escaped characters are decoded (Windows-1252
// bytes and Unicode). A text that is not RTF comes back as it is.
namespace RtfText {

bool isRtf(const QString& text);
QString plain(const QString& text);

} // namespace RtfText
} // namespace orvane
