#include "MenuPlaces.h"

#include <QAction>
#include <QMenu>

namespace orvane {

namespace {
// The property that marks an entry a capability added, with its place.
constexpr const char* PlaceProperty = "orvaneFeaturePlace";
} // namespace

QAction* addPlacedEntry(QMenu& menu, FeatureHost::Place place, const QString& text)
{
    QAction* before = nullptr;
    for (QAction* action : menu.actions()) {
        const QVariant placed = action->property(PlaceProperty);
        if (placed.isValid() && placed.toInt() > int(place)) {
            before = action;
            break;
        }
    }
    auto* entry = new QAction(text, &menu);
    entry->setProperty(PlaceProperty, int(place));
    menu.insertAction(before, entry);
    return entry;
}

} // namespace orvane
