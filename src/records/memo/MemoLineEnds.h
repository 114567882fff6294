#pragma once

#include <QString>

namespace orvane::MemoLineEnds {

// The line end a stored memo uses: "\r\n" for memos written on Windows, "\r"
// for old Macintosh ones, else "\n". The memo box shows every one of them as
// a plain line break.
QString of(const QString& stored);

// The box's text with its line breaks written as lineEnd, so that an edited
// memo keeps the line ends it had.
QString applied(QString text, const QString& lineEnd);

} // namespace orvane::MemoLineEnds
