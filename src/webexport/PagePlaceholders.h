#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace orvane {

// Gives the current dive's value of a field, by the table's field name
// (matched without regard to case); Null for an empty field.
using FieldValueSource = std::function<QVariant(const QString& fieldName)>;

namespace PagePlaceholders {

// Fills one placeholder with SearchAndReplace. Throws RuntimeError 5 naming
// the placeholder and the template file when the page does not hold it.
QString fill(const QString& page, const QString& placeholder, const QVariant& value,
             const QString& templateFile);

// What a number field holding other text ("12,5", "deep") gives: Generate
// HTML refuses it with RuntimeError 13 naming the field; a published site
// shows it as written, as the list and print do.
enum class TextInNumberFields { Refused, AsWritten };

// Throws what fill() throws for the first of the page's placeholders,
// "<!--DiveNumber-->" to "<!--TodayDate-->", that the template lacks: one
// search each, without filling anything.
void requireAll(const QString& templateText, const QString& templateFile);

// The placeholders filled from the dive's fields, "<!--DiveNumber-->" to
// "<!--Memo-->", in their order.
QString fillFieldValues(QString page, const FieldValueSource& fieldValue,
                        const QString& templateFile,
                        TextInNumberFields textInNumbers = TextInNumberFields::Refused);

// "<!--DiveProfile-->" and "<!--TodayDate-->", filled once the profile
// picture is written.
QString fillProfileAndDate(QString page, const QVariant& diveNumber, const QDate& today,
                           const QString& templateFile);

// The link to the dive's pictures; Null when the field is Null. The visible
// text is the address as stored; in the HREF attribute &, ", < and > are
// written as character references, so an address cannot end the attribute.
QVariant linkMarkup(const QVariant& link);
// The text with &, ", < and > as character references.
QString attributeText(const QString& text);
// The image tag naming the dive's profile picture beside the page.
QString imageTag(const QVariant& diveNumber);

} // namespace PagePlaceholders
} // namespace orvane
