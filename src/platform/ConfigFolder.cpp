/*
 * Builds its folder names from the user's generic configuration location; nothing here creates a
 * folder, so a writer must do that first.
 */
#include "ConfigFolder.h"

#include <QStandardPaths>

namespace orvane::ConfigFolder {

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orvane");
}

QString registryFolder()
{
    return path() + QStringLiteral("/registry");
}

QString windowsFolder()
{
    return path() + QStringLiteral("/windows");
}

} // namespace orvane::ConfigFolder
