/*
 * Finds a stored memo's line end and writes it back into edited text.
 */
#include "MemoLineEnds.h"

namespace orvane::MemoLineEnds {

QString of(const QString& stored)
{
    // Tested first, since "\r\n" also contains the "\r" looked for next.
    if (stored.contains(QStringLiteral("\r\n")))
        return QStringLiteral("\r\n");
    if (stored.contains(QLatin1Char('\r')))
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

QString applied(QString text, const QString& lineEnd)
{
    if (lineEnd != QStringLiteral("\n"))
        text.replace(QLatin1Char('\n'), lineEnd);
    return text;
}

} // namespace orvane::MemoLineEnds
