#include "CsvTable.h"

#include "InterchangeErrors.h"

#include <QIODevice>
#include <QStringDecoder>

namespace orvane {

QChar CsvTable::detectDelimiter(QStringView headerLine)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : headerLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u',')
            ++comma;
        else if (!quoted && c == u';')
            ++semicolon;
        else if (!quoted && c == u'\t')
            ++tab;
    }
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
        const QByteArray piece = device->read(qMin<qint64>(64 * 1024, MaxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > MaxBytes)
        throw tooLarge();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Spreadsheets on older systems write their own code page.
        text = QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return parse(text);
}

CsvTable CsvTable::parse(const QString& text)
{
    CsvTable table;
    const qsizetype firstBreak = text.indexOf(u'\n');
    table.delimiter
        = detectDelimiter(QStringView(text).first(firstBreak < 0 ? text.size() : firstBreak));

    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    int line = 1;
    int rowLine = 1;
    const auto endRow = [&] {
        row << field;
        field.clear();
        fieldWasQuoted = false;
        const bool blank = row.size() == 1 && row.first().trimmed().isEmpty();
        if (!blank) {
            if (table.header.isEmpty())
                table.header = row;
            else {
                table.rows << row;
                table.rowLines << rowLine;
            }
        }
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty() && !fieldWasQuoted) {
            field.clear();
            quoted = true;
            fieldWasQuoted = true;
        } else if (c == table.delimiter) {
            row << field;
            field.clear();
            fieldWasQuoted = false;
        } else if (c == u'\r') {
            continue;
        } else if (c == u'\n') {
            endRow();
            ++line;
            rowLine = line;
        } else {
            field += c;
        }
    }
    if (quoted)
        throw InterchangeErrors::malformed(QStringLiteral("CSV"), rowLine, 1,
                                           QStringLiteral("a quoted field is never closed"));
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return table;
}

} // namespace orvane
