#pragma once

#include <QString>
#include <QVariant>

// The settings store: values kept in a registry hive below one of the
// predefined roots ("HKCU", "HKLM", "HKU", "HKDD", "HKCC", "HKCR", in any
// case), or in an INI file when the root name is the name of an existing
// file. Kinds: "S" text, "B" Boolean, "D" 32-bit number (in any case).
// Every routine gives back a status: 0 done; else the error code of the call
// that failed (2 missing key or value, 234 stored data larger than the
// kind's slot, ...), the number of a conversion error, or 99 when nothing was
// reached (unusable root name, or a conversion error before the first call).
// Variants are held as VariantConversion.h describes.

namespace modRegistry {

constexpr qint32 FileModeRoot = 1;
constexpr qint32 StatusNotReached = 99;

// The registry root handle for a root name, 1 when the name is that of an
// existing ordinary file (wildcards allowed), else 0.
qint32 ResolveSettingsRoot(const QString& RootName);

// Result receives the value read, or DefaultValue when nothing could be read.
qint32 ReadSettingValue(const QString& RootName, const QString& KeyOrSection,
                        const QString& ValueName, const QString& ValueKind,
                        const QVariant& DefaultValue, QVariant& Result);

qint32 WriteSettingValue(const QString& RootName, const QString& KeyOrSection,
                         const QString& ValueName, const QString& ValueKind,
                         const QVariant& NewValue);

// What a status says, for the diver: "Access is denied. (error 5)" for a
// settings folder that may not be written, "There is not enough space on the
// disk. (error 112)" for a full disk.
QString StatusText(qint32 status);

} // namespace modRegistry
