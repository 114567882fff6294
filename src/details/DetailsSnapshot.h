#pragma once

#include "DiveDetails.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace orvane::DetailsSnapshot {

// The details of a logbook's dives as they stood when read, by the dive's
// rowid, for work over many dives at once (publishing, printing). Read
// through a read-only connection of its own, so the file is left exactly as
// it was; a logbook without the details tables gives none. Dives without
// details are not listed. Failures are the store's RuntimeError.
// rowIds: only these dives; unset: every dive.
QHash<qint64, DiveDetails> read(const QString& logbookPath,
                                const std::optional<QList<qint64>>& rowIds = std::nullopt);

} // namespace orvane::DetailsSnapshot
