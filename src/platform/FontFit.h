#pragma once

#include <QFont>
#include <QList>

class QPlainTextEdit;
class QWidget;

namespace orvane {

// Forms keep their designed places and sizes at any desktop font and scale:
// instead of a fixed font size, each form takes the largest size, no larger
// than the desktop's, at which every caption and field text fits its place.
namespace FontFit {

// The smallest size a form is shrunk to, in points.
constexpr qreal SmallestPointSize = 5.0;

// Whether the widget's text (a label's caption, a button's text, every item
// of a drop-down list, a line of a text box) shows whole in its font.
bool textFits(const QWidget* widget);

// The labels, buttons, lists and text boxes of the form whose text does not.
QList<const QWidget*> clippedTexts(const QWidget* form);

// Gives the form the largest font, from the desktop's size down, at which
// nothing is clipped. Returns the size chosen, in points.
qreal fitForm(QWidget* form);

// Whether the whole text shows in the box without scrolling.
bool textFitsBox(const QPlainTextEdit* box, const QString& text, const QFont& font);

// Gives the box the largest font, no larger than its form's, at which the
// whole text shows without scrolling.
void fitTextBox(QPlainTextEdit* box, const QString& text);

} // namespace FontFit
} // namespace orvane
