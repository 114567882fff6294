#include "frmOrvane.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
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
