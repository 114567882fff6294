#pragma once

#include "FieldKinds.h"

#include <QVariant>

namespace orvane::StoredValues {

// A value as the file keeps it: null, double (Number), ISO text (Date),
// QString (Text) or QByteArray (Blob). Throws RuntimeError 3421 when the value
// cannot become the field's kind.
QVariant toStored(const QString& fieldName, const QVariant& value);

// What a bound control hands back, as the file keeps it: typed text goes
// through the field's display form, where an empty box is Null.
QVariant fromControl(const QString& fieldName, const QVariant& pending);

// A stored value as callers see it: Number as double, Date as QDate, Text as
// QString, Blob as QByteArray, Null as a null QVariant. Values of another type
// that cannot be read as the kind come back as they are.
QVariant toFieldValue(FieldKind kind, const QVariant& stored);

} // namespace orvane::StoredValues
