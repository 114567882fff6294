#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace orvane {

// Fits a window's form to the desktop: its scale (FormScale), then its font
// (FontFit). Measuring every caption at each size tried costs the start
// several milliseconds, so the outcome is remembered in the cache folder,
// under all it depends on that can be read before the form is built: the
// form's design, the desktop's font and style, and the screen. The next
// start under the same conditions gives the window the remembered font
// before the form is built, so that each control is made with it, and
// scales the form at once. A font may still change under its name, and the
// code may place a control the design does not: a remembered fit is
// measured again once the window is up and the diver leaves it alone.
class FormFitting
{
public:
    // Before the form is built. design names the form's design (a digest of
    // it), so that another design is never fitted as this one was.
    FormFitting(QWidget* window, const QByteArray& design, QSize designedSize);

    // Before the form is built: a window whose fit is remembered takes the
    // remembered font, for the controls to take as they are made.
    void prepareWindow();
    // Once the form is built: fits it, as remembered or by measuring. The
    // menu bar is what the window adds above the form. Returns the factor.
    qreal fit(QWidget* form, const QWidget* menuBar);
    // Whether fit() applied a remembered outcome that is yet to be measured.
    bool isRemembered() const { return m_remembered; }
    // Fits the form by measuring, and remembers the outcome. Returns whether
    // the form's scale or font changed.
    bool measure();

    qreal factor() const { return m_factor; }
    qreal pointSize() const { return m_pointSize; }
    // The height of the menu bar, as fit() found it.
    int extraHeight() const { return m_extraHeight; }

    // Where outcomes are kept (a file in the cache folder).
    static QString memoryFile();

private:
    QByteArray conditions(const QByteArray& design) const;
    bool recall();
    void remember() const;

    QWidget* m_window;
    QWidget* m_form = nullptr;
    QSize m_designedSize;
    int m_extraHeight = 0;
    QString m_name; // the window's, one line per window in the memory file
    QByteArray m_conditions;
    qreal m_factor = 1;
    qreal m_pointSize = 0;
    bool m_remembered = false;
};

} // namespace orvane
