#pragma once

#include <QSize>
#include <QtGlobal>

class QWidget;

namespace orvane {

// A form laid out in fixed places grows with the desktop's font, as a form
// laid out in twips does on a desktop set to large fonts: every place and
// size is multiplied by one factor, so the captions keep the desktop's font
// size and still fit. The factor is the desktop's font size over the size
// the form was laid out for, raised further while a caption is still cut at
// the desktop's size, and never so large that the form leaves the screen.
namespace FormScale {

// The desktop font size, in points, the fixed places were laid out for.
constexpr qreal DesignPointSize = 8.25;

// Places and sizes every control of the form at designed x factor (the
// designed places are those the controls had at the first call) and gives
// the form designed x factor as its smallest size.
void apply(QWidget* form, QSize designedSize, qreal factor);

// The factor for the form's desktop font and screen, applied to it; the
// form's font is the desktop's. extraHeight is what the window adds below
// or above the form (its menu bar). Fitting the font to a form that still
// cuts a caption at the largest factor is left to FontFit.
qreal fitToDesktop(QWidget* form, QSize designedSize, int extraHeight);

// The largest factor at which a form of the designed size, with its window's
// frame and menu bar, stays on the screen the form is on.
qreal largestOnScreen(const QWidget* form, QSize designedSize, int extraHeight);

} // namespace FormScale
} // namespace orvane
