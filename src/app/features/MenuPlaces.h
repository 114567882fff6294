#pragma once

#include "FeatureHost.h"

class QMenu;

namespace orvane {

// Adds an entry to a menu after the window's own entries, before the first
// entry a capability added with a later place.
QAction* addPlacedEntry(QMenu& menu, FeatureHost::Place place, const QString& text);

} // namespace orvane
