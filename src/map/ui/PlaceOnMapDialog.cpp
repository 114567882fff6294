/*
 * Lets the user pick a position with one click on a map. A click on open map or on the existing
 * pin sets m_chosen and accepts the dialog, so chosen() has a meaning only after it was accepted.
 */
#include "PlaceOnMapDialog.h"

#include "MapCanvas.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

PlaceOnMapDialog::PlaceOnMapDialog(const QString& siteName, std::optional<GeoPoint> current,
                                   QWidget* parent)
    : QDialog(parent)
    , m_canvas(new MapCanvas(this))
{
    setObjectName(QStringLiteral("dlgSetOnMap"));
    setWindowTitle(tr("Set on map"));
    auto* hint = new QLabel(
        tr("Click where the dive was. Zoom with the wheel or + and -, drag to move the map."),
        this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(buttons);
    resize(760, 520);

    if (current && current->isValid()) {
        DiveSite site{siteName, *current, Mercator::toWorld(*current), {0}};
        m_canvas->setSites({site});
        // Must follow setSites, which fits the view and would undo the zoom. That fit also counts
        // as done, so later resizes keep this zoom.
        m_canvas->view().setZoom(8);
    } else {
        m_canvas->setSites({});
    }
    connect(m_canvas, &MapCanvas::positionClicked, this, [this](const GeoPoint& position) {
        m_chosen = position;
        accept();
    });
    // Reading current without a test holds because a pin exists only when a valid position was
    // given.
    connect(m_canvas, &MapCanvas::sitesClicked, this, [this, current] {
        // A click on the pin already there keeps its place.
        m_chosen = *current;
        accept();
    });
}

} // namespace orvane
