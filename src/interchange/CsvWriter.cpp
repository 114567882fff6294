/*
 * Builds CSV output as UTF-8 bytes: line() passes each field through quoted(), then joins them
 * with commas.
 */
#include "CsvWriter.h"

namespace orvane::CsvWriter {

namespace {
QString quoted(const QString& field)
{
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\n')
        || field.contains(u'\r') || field.startsWith(u' ') || field.endsWith(u' ');
    if (!needsQuotes)
        return field;
    QString text = field;
    // Doubled before the outer pair is added, which must stay single: a"b becomes "a""b".
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}
} // namespace

QByteArray line(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields)
        out << quoted(field);
    return (out.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray byteOrderMark()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

} // namespace orvane::CsvWriter
