/*
 * Shows one message beside a close button and shrinks its font until it fits. showNotice() and
 * clearNotice() change m_text, the label and the visibility together, then emit noticeChanged().
 * m_text keeps the text as given, while the label shows a copy with invisible break points.
 * Resizing and font changes lead back to fitText().
 */
#include "NoticeLine.h"

#include "FontFit.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace orvane {

namespace {

// File paths have no blanks; let them break after each separator.
QString breakablePaths(QString text)
{
    // A zero-width space follows each slash, so "/a/b" grows from four characters to six while
    // looking the same.
    return text.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
}

} // namespace

NoticeLine::NoticeLine(QWidget* parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("noticeLine"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // A child widget does not fill its background by itself; without this the Window colour set
    // below would not show.
    setAutoFillBackground(true);
    // Readable over any background picture and caption colour.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(255, 248, 196));
    colors.setColor(QPalette::WindowText, QColor(60, 40, 0));
    setPalette(colors);
    setAccessibleName(tr("Notice"));

    m_label->setObjectName(QStringLiteral("noticeText"));
    m_label->setWordWrap(true);
    // Keeps a text that contains "<" or "&" from being taken for markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_close->setObjectName(QStringLiteral("noticeClose"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(tr("Close this notice"));
    m_close->setAccessibleName(tr("Close notice"));
    connect(m_close, &QToolButton::clicked, this, &NoticeLine::clearNotice);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    hide();
}

void NoticeLine::showNotice(const QString& text)
{
    m_text = text;
    m_label->setText(breakablePaths(text));
    m_label->setToolTip(text);
    m_label->setAccessibleName(text);
    show();
    raise();
    fitText();
    emit noticeChanged(m_text);
}

void NoticeLine::clearNotice()
{
    // Nothing is shown, so no signal is sent for a repeated clear.
    if (m_text.isEmpty() && isHidden())
        return;
    m_text.clear();
    m_label->clear();
    hide();
    emit noticeChanged(m_text);
}

void NoticeLine::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitText();
}

void NoticeLine::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // fitText() sets the font of the label, not of this widget, so it does not set off this branch
    // again.
    if (event->type() == QEvent::FontChange)
        fitText();
}

// A long cause gets a smaller font rather than losing its end.
void NoticeLine::fitText()
{
    if (m_text.isEmpty())
        return;
    layout()->activate();
    QFont font = m_label->font();
    // Starts from the widget's own size, not the label's last one, so the text grows back when
    // there is more room.
    qreal size = QFontInfo(this->font()).pointSizeF();
    const QString shown = m_label->text();
    const QRect place = m_label->contentsRect();
    // From 9 points it tries 9, 8.75, 8.5 and so on, and stops at the first size whose wrapped
    // text lies within the label.
    for (; size > FontFit::SmallestPointSize; size -= 0.25) {
        font.setPointSizeF(size);
        const QRect needed = QFontMetrics(font).boundingRect(
            place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
        if (place.contains(needed))
            break;
    }
    // When no size fitted, the last step may have gone below the smallest size; this brings it
    // back up to it.
    font.setPointSizeF(qMax(size, FontFit::SmallestPointSize));
    m_label->setFont(font);
}

} // namespace orvane
