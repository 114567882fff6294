#pragma once

#include <QPixmap>
#include <QWidget>

// The main window's client area: draws the background picture at its
// upper-left corner, at its own size, behind the transparent captions.
class BackgroundPane : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPane(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
