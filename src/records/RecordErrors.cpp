/*
 * Builds the record store's errors, pairing a fixed number with a sentence for the diver. The
 * functions return the error and leave the throwing to the caller. Paths go through shown() before
 * they enter a text, while field names, typed text and reasons go in as given. Some errors share a
 * number, so the number alone does not tell a read-only folder from a file in use.
 */
#include "RecordErrors.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::RecordErrors {

namespace {
// On Windows "C:/Dives/log.db" is shown as "C:\Dives\log.db"; where the native separator is the
// slash, the path stays as it is.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

RuntimeError invalidPath(const QString& path)
{
    return RuntimeError(InvalidPath,
                        QStringLiteral("'%1' is not a valid path. Make sure that the path name is "
                                       "spelled correctly and that its folder exists.")
                            .arg(shown(path)));
}

RuntimeError fileNotFound(const QString& path)
{
    return RuntimeError(FileNotFound, QStringLiteral("Could not find file '%1'.").arg(shown(path)));
}

// Shares its number with databaseFailure(), so a caller that goes by the number treats both alike.
RuntimeError notALogbook(const QString& path)
{
    return RuntimeError(DatabaseFailure,
                        QStringLiteral("'%1' is not a logbook file.").arg(shown(path)));
}

RuntimeError tableMissing(const QString& path, const QString& table)
{
    // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside
    // the path is not taken for the table's place.
    return RuntimeError(
        TableNotFound,
        QStringLiteral("The logbook '%1' has no table '%2'.").arg(shown(path), table));
}

RuntimeError fileInUse(const QString& path)
{
    return RuntimeError(FileInUse,
                        QStringLiteral("Could not open '%1' for writing: the file is read-only or "
                                       "in use by another program.")
                            .arg(shown(path)));
}

RuntimeError fileReadOnly(const QString& path)
{
    return RuntimeError(
        FileInUse,
        QStringLiteral("Could not open '%1' for writing: the file is read-only.").arg(shown(path)));
}

RuntimeError folderReadOnly(const QString& path)
{
    // The folder is worked out from the path: "/dives/log.db" names "/dives", and a relative path
    // is taken from the current directory.
    return RuntimeError(
        FileInUse,
        QStringLiteral("Could not open '%1' for writing: its folder '%2' is read-only, so no "
                       "change could be saved there.")
            .arg(shown(path), shown(QFileInfo(path).absolutePath())));
}

RuntimeError diskFull(const QString& path)
{
    return RuntimeError(
        DiskFull,
        QStringLiteral("Not enough space on disk for the logbook '%1'.").arg(shown(path)));
}

// The reason stands between two sentences of the text, so it must be a whole sentence with its own
// full stop.
RuntimeError openedReadOnly(const QString& path, const QString& reason)
{
    return RuntimeError(FileInUse,
                        QStringLiteral("'%1' is open read-only here: %2 Nothing can be changed in "
                                       "it until you open it again once it is free, or pick "
                                       "another logbook with File > Open.")
                            .arg(shown(path), reason));
}

// Has a number apart from FileInUse, so that a failed save can be told from a failed opening.
RuntimeError fileLocked(const QString& path)
{
    return RuntimeError(FileLocked,
                        QStringLiteral("Could not save to '%1': the file is locked by another "
                                       "program.")
                            .arg(shown(path)));
}

// The reason ends the text; SqlSteps::fail() puts SQLite's message there.
RuntimeError databaseFailure(const QString& path, const QString& reason)
{
    return RuntimeError(
        DatabaseFailure,
        QStringLiteral("The logbook '%1' could not be used: %2").arg(shown(path), reason));
}

RuntimeError noLogbookOpen()
{
    return RuntimeError(NoLogbookOpen,
                        QStringLiteral("No logbook is open. Choose one with File > Open."));
}

RuntimeError noCurrentRecord()
{
    return RuntimeError(NoCurrentRecord, QStringLiteral("No current record."));
}

RuntimeError notEditing()
{
    return RuntimeError(UpdateWithoutEdit,
                        QStringLiteral("Update or field change without AddNew or Edit."));
}

RuntimeError unknownField(const QString& fieldName)
{
    return RuntimeError(ItemNotFound,
                        QStringLiteral("The logbook has no field '%1'.").arg(fieldName));
}

RuntimeError notANumber(const QString& fieldName, const QString& text)
{
    return RuntimeError(
        ConversionRefused,
        QStringLiteral("\"%1\" takes a number; \"%2\" is not one.").arg(fieldName, text));
}

RuntimeError notADate(const QString& fieldName, const QString& text, const QString& format)
{
    // The places are filled as field, format, text, which is not the order of the parameters.
    return RuntimeError(ConversionRefused,
                        QStringLiteral("\"%1\" takes a date written as %2; \"%3\" is not one.")
                            .arg(fieldName, format, text));
}

} // namespace orvane::RecordErrors
