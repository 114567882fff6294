/*
 * Answers with the folder held in a shared override, or with Qt's application folder while that is
 * empty.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace orvane::ProgramFolder {

namespace {
QString& overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString path()
{
    QString folder = overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
    // Stops at one character, so the root "/" is not emptied.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

PathForTesting::PathForTesting(const QString& folder)
    : ScopedTestHook(overridden(), QDir::cleanPath(folder))
{
}

} // namespace orvane::ProgramFolder
