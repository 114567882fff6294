#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

// A control that shows one field of the current row and hands back what the
// diver changed in it. The data control (DataControl) drives it: it shows the
// row after every move, AddNew and Refresh, and collects pending changes when
// the cursor leaves the row, at AddNew, at Update and when the record set
// closes.
class BoundControl
{
public:
    virtual ~BoundControl() = default;

    // Field name as the table spells it; matched without regard to case.
    virtual QString boundField() const = 0;

    // Show a stored value (a null QVariant for Null, also for a new row).
    // Afterwards the control has no pending change.
    virtual void showFieldValue(const QVariant& value) = 0;

    // Whether the control's content differs from what it was last shown.
    virtual bool hasPendingChange() const = 0;

    // The pending content: QString for text controls (converted to the
    // field's kind by the data control), QByteArray for blobs.
    virtual QVariant pendingValue() const = 0;

    // Tell the control whether a row is current; with no row current there is
    // nowhere for typing to go, so text controls become read-only.
    virtual void setRowAvailable(bool available) = 0;
};

} // namespace orvane
