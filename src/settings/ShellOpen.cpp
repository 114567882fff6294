#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace modRegistry {

qint32 ShellOpen(const QString& documentOrAddress)
{
    // An address is taken exactly as written: guessing would turn a blank or a
    // bad host into an address of its own ("http://http//%20...").
    QUrl url(documentOrAddress, QUrl::TolerantMode);
    if (url.scheme().isEmpty()) {
        // A name of a file in the current folder opens that file, as the
        // shell does.
        url = QUrl::fromUserInput(documentOrAddress, QDir::currentPath());
    }
    if (!url.isValid())
        return ShellOpenNotFound;
    return QDesktopServices::openUrl(url) ? ShellOpenDone : ShellOpenNoHandler;
}

} // namespace modRegistry
