#pragma once

class QWidget;

namespace Ui {
class frmOrvane;
}

namespace orvane {

// Ties each field of the main window to the caption beside it, so that a
// screen reader announces "Dive Buddy" rather than an unnamed box: the
// caption becomes the field's accessible name and the label its buddy. The
// unit labels ("M", "ºC", "Min") are buddies of their fields too. A
// drop-down list is spoken by its caption, not its value, and so is the box
// it is typed into; the buttons have spoken names ("First dive") and the
// chart box says which keys open it.
void nameFieldsByCaptions(Ui::frmOrvane& ui, QWidget* chartBox);

} // namespace orvane
