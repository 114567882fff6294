#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane::CsvWriter {

// One RFC 4180 line: fields quoted where they hold a comma, a quote, a line
// break or blanks at either end; quotes doubled; CR LF at the end.
QByteArray line(const QStringList& fields);

// What spreadsheet programs need to see UTF-8 as UTF-8.
QByteArray byteOrderMark();

} // namespace orvane::CsvWriter
