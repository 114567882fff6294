#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

// How each field of a dive is kept and shown.
enum class FieldKind {
    Number, // REAL; shown in the locale's notation, typed with its separator or "."
    Date, // ISO text YYYY-MM-DD; shown in the short date format
    Text, // TEXT as typed
    Blob, // the profile chart, carried unchanged
};

namespace FieldKinds {

// The eighteen fields in table order, as the table spells them.
const QStringList& fieldNames();

// The kind of a field, matched without regard to case; Text for names the
// table does not know.
FieldKind kindOf(const QString& fieldName);

// The table's own spelling of a field name given in any case; empty if unknown.
QString canonicalName(const QString& fieldName);

// Text shown in a control for a stored value; Null shows as "".
QString toDisplayText(FieldKind kind, const QVariant& value);

// A typed text as the field's value: "" is Null. Throws RuntimeError 3421
// naming the field and the text when the text cannot become the kind.
QVariant fromDisplayText(const QString& fieldName, const QString& text);

// The system's short date format, with a four-digit year so that no date is
// ever read back in the wrong century.
QString shortDateFormat();

} // namespace FieldKinds
} // namespace orvane
