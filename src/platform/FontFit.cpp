/*
 * Finds a font size by trial, going down from a starting size in steps until the text fits or the
 * floor is reached. fitForm sets each candidate on the form and asks clippedTexts, which runs
 * textFits over the visible children; that picks a measurement by widget type. The rectangles come
 * from the widgets' present geometry and style, so a form needs its final sizes before it is
 * fitted. fitTextBox lays out the text with trial fonts and sets just the chosen one on the box.
 */
#include "FontFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

namespace orvane::FontFit {

namespace {

constexpr qreal Step = 0.25;
// Room a line edit keeps around its text, as Qt draws it.
constexpr int LineEditHorizontalMargin = 2;
constexpr int LineEditVerticalMargin = 1;

bool inside(const QRect& place, const QRect& text)
{
    return place.contains(text);
}

bool labelFits(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty())
        return true;
    // Measured with the label's own alignment and wrapping, since wrapping trades width for
    // height. With a buddy, an ampersand marks the shortcut letter and takes no room of its own.
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    const int margin = label->margin();
    const QRect place = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    return inside(place, QFontMetrics(label->font()).boundingRect(place, flags, text));
}

bool buttonFits(const QAbstractButton* button, QStyle::SubElement contents, int alignment)
{
    const QString text = button->text();
    if (text.isEmpty())
        return true;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        // A style may keep extra room for the default-button frame, which makes the contents
        // rectangle smaller.
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    // A pixel of room between the text and the frame.
    const QRect place
        = button->style()->subElementRect(contents, &option, button).adjusted(1, 1, -1, -1);
    return inside(
        place,
        QFontMetrics(button->font()).boundingRect(place, alignment | Qt::TextShowMnemonic, text));
}

// The room a text box, or the edit field of a drop-down list, gives a line.
bool lineFits(const QFontMetrics& metrics, const QRect& field, const QString& text)
{
    // A font 16 pixels high needs a field of 18, and a text 50 wide needs 54, as the margins count
    // on both sides.
    return metrics.height() + 2 * LineEditVerticalMargin <= field.height()
        && metrics.horizontalAdvance(text) + 2 * LineEditHorizontalMargin <= field.width();
}

bool comboFits(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics metrics(combo->font());
    for (int i = 0; i < combo->count(); ++i) {
        if (!lineFits(metrics, field, combo->itemText(i)))
            return false;
    }
    // An empty text tests mainly the height, so a list without items is measured too.
    return lineFits(metrics, field, QString());
}

bool lineEditFits(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A frameless edit has line width 0, so the style takes no frame off the room for the text.
    option.lineWidth = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
        : 0;
    const QMargins margins = edit->textMargins();
    const QRect field = edit->style()
                            ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                            .marginsRemoved(margins);
    // What the diver types may be of any length; the line must fit in height.
    return lineFits(QFontMetrics(edit->font()), field, QString());
}

qreal desktopPointSize(const QWidget* widget)
{
    // This is the application's font for the widget's class, not the one set on the widget, so
    // fitting a form again starts from the desktop's size and not from the last result.
    return QFontInfo(QApplication::font(widget)).pointSizeF();
}

QStringList paragraphs(const QString& text)
{
    // The pair comes first in the pattern, so "a\r\nb" splits into two paragraphs and not three.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

} // namespace

bool textFits(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return labelFits(label);
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget))
        return buttonFits(radio, QStyle::SE_RadioButtonContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (const auto* check = qobject_cast<const QCheckBox*>(widget))
        return buttonFits(check, QStyle::SE_CheckBoxContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return buttonFits(push, QStyle::SE_PushButtonContents, Qt::AlignCenter);
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return comboFits(combo);
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // A drop-down list's own edit field is measured with the list.
        return qobject_cast<const QComboBox*>(edit->parentWidget()) || lineEditFits(edit);
    }
    // Widgets of other kinds count as fitting, a QPlainTextEdit among them; its text is judged by
    // textFitsBox.
    return true;
}

QList<const QWidget*> clippedTexts(const QWidget* form)
{
    QList<const QWidget*> clipped;
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        // isVisibleTo() asks whether the child would show if the form did, so a form can be fitted
        // before it is shown, and children hidden on purpose do not shrink it.
        if (child->isVisibleTo(form) && !textFits(child))
            clipped << child;
    }
    return clipped;
}

qreal fitForm(QWidget* form)
{
    QFont font = form->font();
    qreal size = desktopPointSize(form);
    for (; size > SmallestPointSize; size -= Step) {
        font.setPointSizeF(size);
        // Children without a font of their own inherit the form's, so it must be set before
        // clippedTexts measures them.
        form->setFont(font);
        if (clippedTexts(form).isEmpty())
            return size;
    }
    // The floor is taken without a test, so some text may still be clipped at this size;
    // clippedTexts tells which.
    font.setPointSizeF(SmallestPointSize);
    form->setFont(font);
    return SmallestPointSize;
}

bool textFitsBox(const QPlainTextEdit* box, const QString& text, const QFont& font)
{
    const qreal margin = box->document()->documentMargin();
    const QRectF place = QRectF(box->contentsRect()).adjusted(margin, margin, -margin, -margin);
    QTextOption option;
    option.setWrapMode(box->wordWrapMode());
    const QFontMetricsF metrics(font);
    qreal height = 0;
    for (const QString& paragraph : paragraphs(text)) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what breaks the line and gives it its height, so it must come
            // before height() is read. An empty paragraph still gives one line.
            line.setLineWidth(place.width());
            height += line.height();
        }
        layout.endLayout();
    }
    return height <= place.height();
}

void fitTextBox(QPlainTextEdit* box, const QString& text)
{
    QFont font = box->font();
    // Starts from the window's font, so call this after fitForm has settled the form's size.
    qreal size = QFontInfo(box->window()->font()).pointSizeF();
    for (; size > SmallestPointSize; size -= Step) {
        font.setPointSizeF(size);
        if (textFitsBox(box, text, font))
            break;
    }
    // The steps can pass the floor: from 10.1 points the last size tried is 5.1, the next would be
    // 4.85, and qMax makes it 5.
    font.setPointSizeF(qMax(size, SmallestPointSize));
    box->setFont(font);
}

} // namespace orvane::FontFit
