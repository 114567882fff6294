#pragma once

#include "DiveProfile.h"
#include "ProfileAxes.h"
#include "ProfileLine.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace orvane {

// Draws dive profile charts: surface line at the top, depth downwards, time
// across, round gridlines with their figures. Text uses a fixed pixel size,
// so a chart drawn into an image looks the same on every screen.
class ProfileRenderer
{
public:
    explicit ProfileRenderer(QString depthUnit);

    // Text shown in the middle of a chart without points.
    void setEmptyHint(const QString& hint) { m_emptyHint = hint; }
    // Smooth edges for the screen; off, a chart uses few colours, which keeps
    // pictures exact when reduced to a palette.
    void setAntialiased(bool antialiased) { m_antialiased = antialiased; }
    // Marks each point with a handle, for editing.
    void setPointMarkers(bool markers) { m_pointMarkers = markers; }

    void paint(QPainter& painter, const ProfileAxes& axes, const DiveProfile& profile) const;
    void paint(QPainter& painter, const QRect& bounds, const DiveProfile& profile) const;
    // A value that cannot be shown as a chart.
    void paintUnreadable(QPainter& painter, const QRect& bounds) const;

    // The stored value drawn as it is: a chart, or the unreadable notice.
    void paintStored(QPainter& painter, const QRect& bounds, const QByteArray& stored) const;

    static QColor lineColor();
    static QString unreadableText();

private:
    void prepare(QPainter& painter) const;
    void paintGrid(QPainter& painter, const ProfileAxes& axes) const;
    void paintProfile(QPainter& painter, const ProfileAxes& axes, const DiveProfile& profile) const;
    bool paintIntoPixels(QPainter& painter, bool clippedBefore, const QRect& clip,
                         const ProfileShape& shape) const;

    QString m_depthUnit;
    QString m_emptyHint;
    bool m_antialiased = false;
    bool m_pointMarkers = false;
};

// A stored profile value as a picture of the given size, independent of the
// screen. A value that cannot be read gives a picture saying so; a null or
// empty value gives an empty chart.
QImage renderProfileImage(const QByteArray& stored, QSize size, const QString& depthUnit);

} // namespace orvane
