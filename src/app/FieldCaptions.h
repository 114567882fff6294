#pragma once

class QWidget;

namespace Ui {
class frmOrvane;
}

namespace orvane {

// Ties each field of the main window to the caption beside it, so that a
// screen reader announces "Dive Buddy" rather than an unnamed box: the
// caption becomes the field's accessible name and the label its buddy. The
// unit labels ("M", "ºC", "Min") are buddies of their fields too.
void nameFieldsByCaptions(Ui::frmOrvane& ui, QWidget* chartBox);

} // namespace orvane
