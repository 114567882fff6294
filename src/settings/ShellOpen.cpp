#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace modRegistry {

qint32 ShellOpen(const QString& documentOrAddress)
{
    // A name of a file in the current folder opens that file, as the shell does.
    const QUrl url = QUrl::fromUserInput(documentOrAddress, QDir::currentPath());
    if (!url.isValid())
        return ShellOpenNotFound;
    return QDesktopServices::openUrl(url) ? ShellOpenDone : ShellOpenNoHandler;
}

} // namespace modRegistry
