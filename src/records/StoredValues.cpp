/*
 * Converts field values between the form the file keeps and the form callers see. Writing is
 * strict: toStored() throws when a value does not fit the field's kind. Reading is lenient:
 * toFieldValue() hands an unfitting number or date back as stored, so that such a record can still
 * be read.
 */
#include "StoredValues.h"

#include "RecordErrors.h"
#include "Windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace orvane::StoredValues {

namespace {
bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}
} // namespace

QVariant toStored(const QString& fieldName, const QVariant& value)
{
    if (isNull(value))
        return QVariant();
    switch (FieldKinds::kindOf(fieldName)) {
    case FieldKind::Number: {
        // Text is parsed by its display form and the result sent through here again. This relies
        // on fromDisplayText() not returning text for a number or date, which would recurse
        // without end.
        if (isText(value))
            return toStored(fieldName, FieldKinds::fromDisplayText(fieldName, value.toString()));
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw RecordErrors::notANumber(fieldName, value.toString());
        return number;
    }
    case FieldKind::Date: {
        if (isText(value))
            return toStored(fieldName, FieldKinds::fromDisplayText(fieldName, value.toString()));
        // A date with a time loses the time here, as the field keeps the day alone.
        const QDate date
            = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!date.isValid())
            throw RecordErrors::notADate(fieldName, value.toString(),
                                         FieldKinds::shortDateFormat());
        return date.toString(Qt::ISODate);
    }
    case FieldKind::Blob:
        return value.toByteArray();
    case FieldKind::Text:
        break;
    }
    return value.toString();
}

QVariant fromControl(const QString& fieldName, const QVariant& pending)
{
    // Unlike in toStored(), text for a Text field takes the display form's route as well.
    if (isText(pending))
        return toStored(fieldName, FieldKinds::fromDisplayText(fieldName, pending.toString()));
    return toStored(fieldName, pending);
}

QVariant toFieldValue(FieldKind kind, const QVariant& stored)
{
    if (isNull(stored))
        return QVariant();
    switch (kind) {
    case FieldKind::Number: {
        bool ok = false;
        // Stored text is read in the C notation, not the user's: "12.5" gives 12.5, while "12,5"
        // fails and comes back as the text it was.
        const double number
            = isText(stored) ? QLocale::c().toDouble(stored.toString(), &ok) : stored.toDouble(&ok);
        return ok ? QVariant(number) : stored;
    }
    case FieldKind::Date: {
        const QDate date = QDate::fromString(stored.toString(), Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored;
    }
    case FieldKind::Blob:
        return stored.toByteArray();
    case FieldKind::Text:
        break;
    }
    // Text kept as a blob by another program: its bytes decoded, none lost.
    if (stored.typeId() == QMetaType::QByteArray)
        return fromUtf8OrWindows1252(stored.toByteArray()).text;
    return stored.toString();
}

} // namespace orvane::StoredValues
