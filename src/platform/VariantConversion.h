#pragma once

#include <QString>
#include <QVariant>

// Settings travel as variants, held in a QVariant:
//   Empty    QVariant()                        (invalid: nothing assigned yet)
//   Null     Variant::null(), a std::nullptr_t (the deliberate "no value")
//   text     QString
//   Boolean  bool
//   16-bit   qint16, 32-bit qint32; other integer and floating-point types
//            are read as numbers too.
// The conversions follow Basic's rules and throw orvane::RuntimeError:
// 13 type mismatch, 6 overflow, 94 invalid use of Null.

namespace orvane::Variant {

QVariant null();
bool isEmpty(const QVariant& value);
bool isNull(const QVariant& value);

// Empty gives empty text, a Boolean "True" or "False", a number its digits.
QString toText(const QVariant& value);
// Empty is false; a number is true unless 0; text "True"/"False" in any case
// or numeric text (blanks around it allowed).
bool toBoolean(const QVariant& value);
// Rounded to the nearest whole number, a half to the even neighbour. True is
// -1. Text converts when it reads as a number (" 255" gives 255) or as
// "True"/"False".
qint16 toInteger(const QVariant& value);
qint32 toLong(const QVariant& value);

} // namespace orvane::Variant
