/*
 * Builds the errors of import and export, each with a number and a full sentence for the user. The
 * functions return the error and leave the throwing to the caller. Several share a number, so the
 * number gives the kind of failure and only the text tells the cases apart. Paths are shown with
 * the separators of the platform.
 */
#include "InterchangeErrors.h"

#include "DiveFormats.h"

#include <QDir>

namespace orvane::InterchangeErrors {

RuntimeError notADiveLog(const QString& path, const QString& detail)
{
    // The kinds named from the one table of formats, so that none is left out.
    QStringList kinds;
    for (const DiveFormat& format : DiveFormats::all())
        kinds << format.name;
    QString text = QStringLiteral("\"%1\" is not a dive log that Orvane can read. Orvane reads "
                                  "these kinds of file: %2.")
                       .arg(QDir::toNativeSeparators(path), kinds.join(QStringLiteral(", ")));
    // Added after the placeholders are filled, so a percent sign in the detail stays as it is. The
    // detail has to be a sentence of its own.
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    return RuntimeError(NotADiveLog, text);
}

// For text formats, where a parser can point to the place.
RuntimeError malformed(const QString& what, qint64 line, qint64 column, const QString& detail)
{
    return RuntimeError(Malformed,
                        QStringLiteral("The %1 file is damaged at line %2, column %3: "
                                       "%4. Nothing was imported.")
                            .arg(what)
                            .arg(line)
                            .arg(column)
                            .arg(detail));
}

RuntimeError damaged(const QString& what, const QString& detail)
{
    return RuntimeError(
        Malformed,
        QStringLiteral("The %1 file is damaged: %2. Nothing was imported.").arg(what, detail));
}

// Unlike the others, this adds no full stop and no word on what was imported; the text ends just
// as the reason does.
RuntimeError cannotRead(const QString& path, const QString& reason)
{
    return RuntimeError(
        CannotRead,
        QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

RuntimeError cannotWrite(const QString& path, const QString& reason)
{
    return RuntimeError(CannotWrite,
                        QStringLiteral("Cannot write \"%1\": %2. Nothing was exported.")
                            .arg(QDir::toNativeSeparators(path), reason));
}

// Shares its number with notADiveLog(), but names the one format that was expected.
RuntimeError notExpectedFile(const QString& path, const QString& format, const QString& detail)
{
    return RuntimeError(NotADiveLog,
                        QStringLiteral("\"%1\" is not a %2 file that Orvane can read: %3. Nothing "
                                       "was imported.")
                            .arg(QDir::toNativeSeparators(path), format, detail));
}

// Shares its number with malformed() and damaged(), but also names the file.
RuntimeError damagedFile(const QString& path, const QString& format, const QString& reason)
{
    return RuntimeError(Malformed,
                        QStringLiteral("The %1 file \"%2\" cannot be read: %3. Nothing was "
                                       "imported.")
                            .arg(format, QDir::toNativeSeparators(path), reason));
}

} // namespace orvane::InterchangeErrors
