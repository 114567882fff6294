#pragma once

#include "DiveProfile.h"
#include "ProfileAxes.h"

#include <QString>
#include <QWidget>

namespace orvane {

// The drawing part of the profile editor: a click adds a point where it
// lands, pressing near a point picks it up to drag it. Values snap to half
// units; the table beside it takes exact ones.
class ProfileDrawingArea : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileDrawingArea(QWidget* parent = nullptr);

    void setDepthUnit(const QString& unit);
    void setProfile(const DiveProfile& profile);
    DiveProfile profile() const { return m_profile; }

    // The scales in use; they stay put while a point is dragged, so the
    // point stays under the pointer.
    ProfileAxes axes() const { return m_axes; }

    QSize sizeHint() const override { return {480, 340}; }
    QSize minimumSizeHint() const override { return {240, 180}; }

signals:
    // The diver added or moved a point.
    void profileEdited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int pointNear(QPointF pixel) const;
    ProfilePoint snappedValue(QPointF pixel) const;
    void refitAxes();

    DiveProfile m_profile;
    ProfileAxes m_axes;
    QString m_depthUnit;
    int m_dragIndex = -1;
};

} // namespace orvane
