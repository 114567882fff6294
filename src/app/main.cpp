#include "frmOrvane.h"

#include <QApplication>
#include <QScreen>

#include <csignal>

int main(int argc, char* argv[])
{
    // Under a limit on file sizes (ulimit -f) a write past it would end the
    // program on the spot, leaving half-written copies behind; ignored, the
    // write fails as on a full disk, and that is reported and cleaned up.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    // Ties the window to its desktop entry (org.orvane.Orvane.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));

    frmOrvane window;
    window.Form_Load();
    // Centred on the screen when first shown.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
