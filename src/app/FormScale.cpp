#include "FormScale.h"

#include "FontFit.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace orvane::FormScale {

namespace {

const char* const DesignedPlace = "orvaneDesignedPlace";
// Steps in which the factor grows while a caption is cut.
constexpr qreal Step = 1.0 / 16;
// Room the window manager's frame takes around the window.
const QSize FrameAllowance(32, 64);

int scaled(int value, qreal factor)
{
    return int(std::lround(value * factor));
}

QRect designedPlace(QWidget* control)
{
    const QVariant kept = control->property(DesignedPlace);
    if (kept.isValid())
        return kept.toRect();
    control->setProperty(DesignedPlace, control->geometry());
    return control->geometry();
}

} // namespace

void apply(QWidget* form, QSize designedSize, qreal factor)
{
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control->isWindow())
            continue;
        const QRect place = designedPlace(control);
        // Edges are scaled, not sizes, so that controls that touch still do.
        const int left = scaled(place.left(), factor);
        const int top = scaled(place.top(), factor);
        control->setGeometry(left, top, scaled(place.left() + place.width(), factor) - left,
                             scaled(place.top() + place.height(), factor) - top);
    }
    form->setMinimumSize(scaled(designedSize.width(), factor),
                         scaled(designedSize.height(), factor));
}

qreal largestOnScreen(const QWidget* form, QSize designedSize, int extraHeight)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen || designedSize.isEmpty())
        return 1;
    const QSize room = screen->availableGeometry().size() - FrameAllowance;
    return std::min(qreal(room.width()) / designedSize.width(),
                    qreal(room.height() - extraHeight) / designedSize.height());
}

qreal fitToDesktop(QWidget* form, QSize designedSize, int extraHeight)
{
    const qreal desktop = QFontInfo(QApplication::font(form)).pointSizeF();
    const qreal largest = std::max<qreal>(1, largestOnScreen(form, designedSize, extraHeight));
    qreal factor = std::clamp<qreal>(desktop / DesignPointSize, 1, largest);

    // Measured at the desktop's own size: a wider typeface than the one the
    // form was laid out with needs more room.
    QFont font = form->font();
    font.setPointSizeF(desktop);
    form->setFont(font);
    apply(form, designedSize, factor);
    while (factor + Step <= largest && !FontFit::clippedTexts(form).isEmpty()) {
        factor += Step;
        apply(form, designedSize, factor);
    }
    return factor;
}

} // namespace orvane::FormScale
