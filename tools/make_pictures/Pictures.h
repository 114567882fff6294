#pragma once

#include <QImage>
#include <QSize>

// The pictures shipped with Orvane, drawn from scratch.
namespace Pictures {

// An underwater scene with a school of fish, light enough for black captions
// on top of it: the window's default background.
QImage schoolOfFish(QSize size);

// A soft water texture whose right edge meets its left and bottom meets top,
// for a web page background.
QImage waterTexture(int side);

// The "ORVANE DIVE LOG" banner at the top of a dive's web page.
QImage titleBanner(QSize size);

// The program icon: a red diver's flag with a white diagonal stripe.
QImage diverFlag(int side);

} // namespace Pictures
