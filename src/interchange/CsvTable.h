#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace orvane {

// A CSV file read whole: RFC 4180 quoting (fields with delimiters, line
// breaks and doubled quotes), the delimiter (",", ";" or tab) taken from the
// header line, UTF-8 with or without a byte-order mark. Files larger than
// MaxBytes are refused: a dive list is never that large.
struct CsvTable
{
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;

    QChar delimiter = u',';
    QStringList header;
    QList<QStringList> rows; // without blank lines
    QList<int> rowLines; // the line each row starts on, from 1

    // Throws RuntimeError when the file cannot be read or a quote is not
    // closed.
    static CsvTable read(QIODevice* device, const QString& path);
    static CsvTable parse(const QString& text);

    // The delimiter a header line uses most, outside quotes.
    static QChar detectDelimiter(QStringView headerLine);
};

} // namespace orvane
