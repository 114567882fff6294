#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace orvane::DataFolder {

namespace {

const QString logbookName = QStringLiteral("orvane.mdb");
const QString webFolderName = QStringLiteral("Orvane Web");

bool mayWrite(const QString& folder)
{
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Copies a file unless the target exists; the copy may always be written by
// its owner, whatever the installed file's permissions.
void copyIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return;
    if (QFile::copy(from, to))
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orvane");
}

QString forDefaults(const QString& programFolder)
{
    if (mayWrite(programFolder))
        return programFolder;

    // Made here and filled in where anything is missing; what cannot be made
    // shows later as a logbook or folder that is not there.
    const QString data = path();
    const QString webFolder = data + QLatin1Char('/') + webFolderName;
    QDir().mkpath(webFolder);
    copyIfMissing(programFolder + QLatin1Char('/') + logbookName,
                  data + QLatin1Char('/') + logbookName);
    const QDir shippedWeb(programFolder + QLatin1Char('/') + webFolderName);
    for (const QString& name : shippedWeb.entryList(QDir::Files))
        copyIfMissing(shippedWeb.filePath(name), webFolder + QLatin1Char('/') + name);
    return data;
}

} // namespace orvane::DataFolder
