/*
 * Turns the bytes of a CSV file into one decoded text and an index of where each row starts.
 * read() guards the size, decodes, and hands the text to parse(), which runs splitRow() over all
 * of it once, so unmatched quotes are reported there. row() later runs the same splitRow() again
 * from a stored offset and line number. The offsets point into m_text and were found with
 * m_delimiter, so text, delimiter and index belong together and must not change separately.
 */
#include "CsvTable.h"

#include "InterchangeErrors.h"

#include <QIODevice>
#include <QStringDecoder>

namespace orvane {

namespace {

// splitRow() returns at least one field, so an empty line arrives as a single blank one. A line of
// ",," has three fields and counts as a row.
bool isBlank(const QStringList& row)
{
    return row.size() == 1 && row.first().trimmed().isEmpty();
}

} // namespace

QChar CsvTable::detectDelimiter(QStringView headerLine)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : headerLine) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u',')
            ++comma;
        else if (!quoted && c == u';')
            ++semicolon;
        else if (!quoted && c == u'\t')
            ++tab;
    }
    // Comma wins its ties and tab wins over semicolon: "a;b;c,d" counts two semicolons against one
    // comma and gives ";", while a header with a single column gives ",".
    if (tab > comma && tab >= semicolon)
        return u'\t';
    if (semicolon > comma)
        return u';';
    return u',';
}

CsvTable CsvTable::read(QIODevice* device, const QString& path)
{
    const auto tooLarge = [&] {
        return InterchangeErrors::notADiveLog(
            path, QStringLiteral("It is too large for a CSV dive list."));
    };
    if (device->size() > MaxBytes)
        throw tooLarge();
    // A stream of unknown size is read in pieces up to the limit: one read of
    // the whole limit would set aside all of it for every file, however small.
    QByteArray bytes;
    if (!device->isSequential())
        bytes = device->readAll();
    while (device->isSequential() && bytes.size() <= MaxBytes) {
        // Asking for up to one byte beyond the limit lets a stream of exactly MaxBytes pass and a
        // longer one be noticed.
        const QByteArray piece = device->read(qMin<qint64>(64 * 1024, MaxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    // For a sequential device size() tells only what is available now, so the bytes really read
    // are checked again.
    if (bytes.size() > MaxBytes)
        throw tooLarge();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Spreadsheets on older systems write their own code page.
        text = QString::fromLatin1(bytes);
    }
    // Frees the raw bytes before parsing, so that they are not held beside the decoded text.
    bytes = QByteArray();
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    CsvTable table = parse(text);
    if (table.rowCount() > MaxRows)
        throw tooLarge();
    return table;
}

CsvTable CsvTable::parse(const QString& text)
{
    CsvTable table;
    table.m_text = text;
    const qsizetype firstBreak = text.indexOf(u'\n');
    table.m_delimiter
        = detectDelimiter(QStringView(text).first(firstBreak < 0 ? text.size() : firstBreak));
    qsizetype pos = 0;
    int line = 1;
    bool haveHeader = false;
    while (pos < text.size()) {
        const qsizetype start = pos;
        // Taken before splitRow(), which moves line past every break in the row, including those
        // inside quotes.
        const int startLine = line;
        const QStringList fields = table.splitRow(&pos, &line);
        if (isBlank(fields))
            continue;
        if (!haveHeader) {
            table.m_header = fields;
            haveHeader = true;
        } else {
            table.m_rowStarts << start;
            table.m_rowLines << startLine;
            // Stops one row past the limit, which is enough for read() to tell too many rows from
            // exactly MaxRows.
            if (table.m_rowStarts.size() > MaxRows)
                break;
        }
    }
    return table;
}

QStringList CsvTable::row(qsizetype index) const
{
    qsizetype pos = m_rowStarts.at(index);
    int line = m_rowLines.at(index);
    return splitRow(&pos, &line);
}

QStringList CsvTable::splitRow(qsizetype* pos, int* line) const
{
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    bool closed = false; // the field's closing quote has passed
    int quoteLine = *line;
    qsizetype quoteColumn = 0;
    qsizetype lineStart = *pos;
    const QString& text = m_text;
    for (qsizetype i = *pos; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote; a single one closes the
                // field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    closed = true;
                }
            } else {
                // A break inside quotes belongs to the field but still counts as a line, so that
                // later errors name the right one.
                if (c == u'\n') {
                    ++*line;
                    lineStart = i + 1;
                }
                field += c;
            }
            continue;
        }
        if (c == m_delimiter) {
            row << field;
            field.clear();
            fieldWasQuoted = closed = false;
        } else if (c == u'\r') {
            // Dropped outside quotes, so CR LF and a bare LF both end a row.
            continue;
        } else if (c == u'\n') {
            row << field;
            ++*line;
            *pos = i + 1;
            return row;
        } else if (closed && c != u' ' && c != u'\t') {
            // "a "b" c": a quote missing or one too many. Reading on would
            // join rows into one dive.
            throw InterchangeErrors::malformed(
                QStringLiteral("CSV"), quoteLine, quoteColumn,
                QStringLiteral("text follows the quote that closes a quoted field (a quote is "
                               "missing or one too many)"));
        } else if (c == u'"' && field.trimmed().isEmpty() && !fieldWasQuoted) {
            // Blanks before the opening quote are not part of the field.
            field.clear();
            quoted = true;
            fieldWasQuoted = true;
            quoteLine = *line;
            quoteColumn = i - lineStart + 1;
        } else if (!closed) {
            // Blanks after a closing quote reach this point too and are dropped.
            field += c;
        }
    }
    if (quoted)
        throw InterchangeErrors::malformed(QStringLiteral("CSV"), quoteLine, quoteColumn,
                                           QStringLiteral("a quoted field is never closed"));
    // The last row may lack a line break; moving to the end of the text stops the loop in parse().
    row << field;
    *pos = text.size();
    return row;
}

} // namespace orvane
