#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace orvane {

// A CSV file read whole: RFC 4180 quoting (fields with delimiters, line
// breaks and doubled quotes), the delimiter (",", ";" or tab) taken from the
// header line, UTF-8 with or without a byte-order mark. The text is checked
// once, then each row is split into fields only when it is asked for, so
// that memory stays a small multiple of the file's size. Files larger than
// MaxBytes or with more than MaxRows rows are refused: a dive list is never
// that large.
class CsvTable
{
public:
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;
    static constexpr qsizetype MaxRows = 1'000'000;

    // Throws RuntimeError when the file cannot be read, is too large, or a
    // quote is not matched (naming the line).
    static CsvTable read(QIODevice* device, const QString& path);
    static CsvTable parse(const QString& text);

    // The delimiter a header line uses most, outside quotes.
    static QChar detectDelimiter(QStringView headerLine);

    QChar delimiter() const { return m_delimiter; }
    const QStringList& header() const { return m_header; }
    qsizetype rowCount() const { return m_rowStarts.size(); } // without blank lines
    QStringList row(qsizetype index) const;
    int rowLine(qsizetype index) const { return m_rowLines.at(index); } // from 1

private:
    // The fields of the row at *pos, which moves to the next row; *line
    // counts the line breaks passed. Throws on a quote that is not matched.
    QStringList splitRow(qsizetype* pos, int* line) const;

    QString m_text;
    QChar m_delimiter = u',';
    QStringList m_header;
    QList<qsizetype> m_rowStarts;
    QList<int> m_rowLines;
};

} // namespace orvane
