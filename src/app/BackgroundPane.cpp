/*
 * Storing a picture schedules a repaint, and the paint handler draws it, or only the plain widget
 * while the pixmap is null.
 */
#include "BackgroundPane.h"

#include <QPainter>

BackgroundPane::BackgroundPane(QWidget* parent)
    : QWidget(parent)
{
}

void BackgroundPane::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void BackgroundPane::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
