#pragma once

#include "GeoPoint.h"

#include <QDialog>
#include <optional>

class QLabel;

namespace orvane {

class MapCanvas;

// "Set on map": a map on which a click places a dive's position. The
// position already set shows as a pin; the dialog closes with the place
// clicked.
class PlaceOnMapDialog : public QDialog
{
    Q_OBJECT

public:
    PlaceOnMapDialog(const QString& siteName, std::optional<GeoPoint> current,
                     QWidget* parent = nullptr);

    GeoPoint chosen() const { return m_chosen; }
    MapCanvas* canvas() const { return m_canvas; }

private:
    MapCanvas* m_canvas;
    GeoPoint m_chosen;
};

} // namespace orvane
