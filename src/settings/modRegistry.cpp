/*
 * Reads and writes single settings, either in a registry key or in an INI file. Both public
 * routines first resolve the root name to a number: 0 ends the call, FileModeRoot leads to the
 * profile functions, and anything else is used as a registry handle. The kind letter then selects
 * the conversion and the stored form. Failures travel back as status numbers, and conversion
 * exceptions are caught on the way and turned into such numbers. The read and store helpers for
 * each kind must agree on the byte layout.
 */
#include "modRegistry.h"

#include "FileSearch.h"
#include "PrivateProfile.h"
#include "Registry.h"
#include "RuntimeError.h"
#include "SystemErrors.h"
#include "VariantConversion.h"
#include "Windows1252.h"

#include <QtEndian>

using namespace orvane;

namespace modRegistry {

namespace {

struct NamedRoot
{
    const char* name;
    HKEY handle;
};

// Tested in this order; the first match wins.
constexpr NamedRoot namedRoots[] = {
    {"HKCU", HKEY_CURRENT_USER}, {"HKLM", HKEY_LOCAL_MACHINE},  {"HKU", HKEY_USERS},
    {"HKDD", HKEY_DYN_DATA},     {"HKCC", HKEY_CURRENT_CONFIG}, {"HKCR", HKEY_CLASSES_ROOT},
};

// Includes the terminating NUL, so at most 254 bytes of a text are read from a file.
constexpr DWORD profileBufferSize = 255;

// Names, paths and text all go out as UTF-8, and queryText() decodes with the same encoding, so
// the two must change together. The returned array has to outlive the call that uses its
// constData(); a temporary in the argument list does.
QByteArray ansi(const QString& text)
{
    return text.toUtf8();
}

enum class Kind { Text, Boolean, Number, Other };

Kind kindOf(const QString& valueKind)
{
    const QString kind = valueKind.toUpper();
    if (kind == QLatin1String("S"))
        return Kind::Text;
    if (kind == QLatin1String("B"))
        return Kind::Boolean;
    if (kind == QLatin1String("D"))
        return Kind::Number;
    return Kind::Other;
}

// ---- file mode ----

qint32 readProfileValue(const QString& file, const QString& section, const QString& name, Kind kind,
                        const QVariant& defaultValue, QVariant& result)
{
    if (kind != Kind::Text) {
        result = qint32(GetPrivateProfileIntA(ansi(section).constData(), ansi(name).constData(), 0,
                                              ansi(file).constData()));
        return ERROR_SUCCESS;
    }
    QString defaultText;
    try {
        defaultText = Variant::toText(defaultValue);
    } catch (const RuntimeError&) {
        // The default is converted before the file is read, so one that has no text form ends here
        // with result still as the caller set it.
        return StatusNotReached;
    }
    char buffer[profileBufferSize];
    const DWORD count = GetPrivateProfileStringA(ansi(section).constData(), ansi(name).constData(),
                                                 ansi(defaultText).constData(), buffer,
                                                 profileBufferSize, ansi(file).constData());
    // A file written by a Windows program may hold Windows-1252 text.
    result = orvane::fromUtf8OrWindows1252(QByteArrayView(buffer, qsizetype(count))).text;
    return ERROR_SUCCESS;
}

qint32 writeProfileValue(const QString& file, const QString& section, const QString& name,
                         Kind kind, const QVariant& newValue)
{
    // Only text is written to a file; other kinds leave before it is touched.
    if (kind != Kind::Text)
        return StatusNotReached;
    QString text;
    try {
        text = Variant::toText(newValue);
    } catch (const RuntimeError&) {
        return StatusNotReached;
    }
    if (WritePrivateProfileStringA(ansi(section).constData(), ansi(name).constData(),
                                   ansi(text).constData(), ansi(file).constData()))
        return ERROR_SUCCESS;
    // A write that did not happen is never reported as done.
    const DWORD error = GetLastError();
    // An error code of 0 would look like success to the caller, so a refused write without a code
    // becomes ERROR_WRITE_FAULT.
    return error != 0 ? qint32(error) : ERROR_WRITE_FAULT;
}

// ---- registry mode ----

// Text is stored with a terminating NUL, which is dropped on reading; data
// without one keeps all its characters.
LONG queryText(HKEY key, const QByteArray& name, QVariant& result)
{
    DWORD type = REG_SZ;
    quint8 probe = 0;
    DWORD size = 0;
    // Offers no room at all, so that stored data answers with ERROR_MORE_DATA and its length in
    // size. Data of length zero succeeds at once, and result keeps its default.
    LONG status = RegQueryValueExA(key, name.constData(), nullptr, &type, &probe, &size);
    if (status == ERROR_MORE_DATA) {
        QByteArray data(qsizetype(size), '\0');
        status = RegQueryValueExA(key, name.constData(), nullptr, &type,
                                  reinterpret_cast<quint8*>(data.data()), &size);
        if (status != ERROR_SUCCESS)
            return status;
        data.truncate(qsizetype(size));
        // Drops one NUL at most: the four bytes of "abc" and its NUL become three characters.
        if (data.endsWith('\0'))
            data.chop(1);
        result = QString::fromUtf8(data);
    }
    return status;
}

// Reads exactly the slot's bytes; smaller data leaves the rest zero.
template <typename Number>
LONG queryNumber(HKEY key, const QByteArray& name, DWORD type, Number& number)
{
    quint8 slot[sizeof(Number)] = {};
    DWORD size = sizeof(Number);
    // Data larger than the slot fails with ERROR_MORE_DATA, and number stays untouched. A single
    // stored byte 01 read into a 16-bit slot gives 01 00, which is 1.
    const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &type, slot, &size);
    if (status == ERROR_SUCCESS)
        number = qFromLittleEndian<Number>(slot);
    return status;
}

// Each kind sets result only after a successful query. The default that ReadSettingValue() put
// there survives a failure because of this.
LONG queryValue(HKEY key, const QByteArray& name, Kind kind, QVariant& result)
{
    switch (kind) {
    case Kind::Text:
        return queryText(key, name, result);
    case Kind::Boolean: {
        qint16 flag = 0;
        const LONG status = queryNumber(key, name, REG_BINARY, flag);
        // Any bit set in the two bytes counts as true, not just the -1 that storeValue() writes.
        if (status == ERROR_SUCCESS)
            result = flag != 0;
        return status;
    }
    case Kind::Number: {
        qint32 number = 0;
        const LONG status = queryNumber(key, name, REG_DWORD, number);
        if (status == ERROR_SUCCESS)
            result = number;
        return status;
    }
    case Kind::Other:
        break;
    }
    return ERROR_SUCCESS;
}

// Fixes the byte order as little-endian on every machine, matching queryNumber().
template <typename Number>
LONG storeNumber(HKEY key, const QByteArray& name, DWORD type, Number number)
{
    quint8 bytes[sizeof(Number)];
    qToLittleEndian<Number>(number, bytes);
    return RegSetValueExA(key, name.constData(), 0, type, bytes, sizeof(Number));
}

// Throws RuntimeError when the value does not convert to the kind.
LONG storeValue(HKEY key, const QByteArray& name, Kind kind, const QVariant& newValue)
{
    switch (kind) {
    case Kind::Text: {
        const QByteArray text = ansi(Variant::toText(newValue));
        // The extra byte is the NUL that QByteArray keeps behind its data, so "abc" is stored as
        // four bytes and empty text as one.
        return RegSetValueExA(key, name.constData(), 0, REG_SZ,
                              reinterpret_cast<const quint8*>(text.constData()),
                              DWORD(text.size() + 1));
    }
    case Kind::Boolean:
        // True is stored as a 16-bit -1, the bytes FF FF, and false as 00 00.
        return storeNumber<qint16>(key, name, REG_BINARY, Variant::toBoolean(newValue) ? -1 : 0);
    case Kind::Number:
        return storeNumber<qint32>(key, name, REG_DWORD, Variant::toLong(newValue));
    case Kind::Other:
        break;
    }
    return ERROR_SUCCESS;
}

qint32 readRegistryValue(HKEY root, const QString& keyPath, const QString& name, Kind kind,
                         QVariant& result)
{
    HKEY key = 0;
    const LONG opened = RegOpenKeyExA(root, ansi(keyPath).constData(), 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    const LONG queried = queryValue(key, ansi(name), kind, result);
    const LONG closed = RegCloseKey(key);
    // The first failure wins; the status of closing shows only when the query went well.
    return queried != ERROR_SUCCESS ? queried : closed;
}

qint32 writeRegistryValue(HKEY root, const QString& keyPath, const QString& name, Kind kind,
                          const QVariant& newValue)
{
    HKEY key = 0;
    DWORD disposition = 0;
    const SECURITY_ATTRIBUTES security{0, nullptr, 0};
    // Opens the key or creates it when missing, so the first write of a setting needs no
    // preparation.
    const LONG created
        = RegCreateKeyExA(root, ansi(keyPath).constData(), 0, "", REG_OPTION_NON_VOLATILE,
                          KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &security, &key, &disposition);
    if (created != ERROR_SUCCESS)
        return created;
    LONG stored = ERROR_SUCCESS;
    // An exception leaving this function would skip RegCloseKey() below and keep the key open.
    try {
        stored = storeValue(key, ansi(name), kind, newValue);
    } catch (const RuntimeError& error) {
        // The key is open: the failure is reported, never passed off as done.
        stored = error.number();
    }
    const LONG closed = RegCloseKey(key);
    return stored != ERROR_SUCCESS ? stored : closed;
}

} // namespace

qint32 ResolveSettingsRoot(const QString& RootName)
{
    const QString upper = RootName.toUpper();
    // The predefined names are tried before the disk, so a file called HKLM cannot take the place
    // of that root. The handles must differ from 0 and FileModeRoot, which callers test for.
    for (const NamedRoot& root : namedRoots) {
        if (upper == QLatin1String(root.name))
            return qint32(root.handle);
    }
    return findOrdinaryFile(RootName).isEmpty() ? 0 : FileModeRoot;
}

qint32 ReadSettingValue(const QString& RootName, const QString& KeyOrSection,
                        const QString& ValueName, const QString& ValueKind,
                        const QVariant& DefaultValue, QVariant& Result)
{
    // Set before anything can fail, so every early return below leaves the caller with a usable
    // value.
    Result = DefaultValue;
    const qint32 root = ResolveSettingsRoot(RootName);
    if (root == 0)
        return StatusNotReached;
    if (root == FileModeRoot)
        return readProfileValue(RootName, KeyOrSection, ValueName, kindOf(ValueKind), DefaultValue,
                                Result);
    return readRegistryValue(HKEY(root), KeyOrSection, ValueName, kindOf(ValueKind), Result);
}

qint32 WriteSettingValue(const QString& RootName, const QString& KeyOrSection,
                         const QString& ValueName, const QString& ValueKind,
                         const QVariant& NewValue)
{
    const qint32 root = ResolveSettingsRoot(RootName);
    if (root == 0)
        return StatusNotReached;
    if (root == FileModeRoot)
        return writeProfileValue(RootName, KeyOrSection, ValueName, kindOf(ValueKind), NewValue);
    return writeRegistryValue(HKEY(root), KeyOrSection, ValueName, kindOf(ValueKind), NewValue);
}

QString StatusText(qint32 status)
{
    if (status == StatusNotReached)
        return QStringLiteral(
            "The setting was not reached: the settings root is not usable, or the "
            "value does not suit its kind. (error 99)");
    // The conversion errors are tested before the system's messages are asked for, because their
    // numbers also exist as system codes: 6 is an invalid handle there.
    if (status == orvane::Err::TypeMismatch)
        return QStringLiteral("Type mismatch: the value does not suit its kind. (error 13)");
    if (status == orvane::Err::Overflow)
        return QStringLiteral("Overflow: the number is too large for its kind. (error 6)");
    return QStringLiteral("%1 (error %2)").arg(systemErrorText(status)).arg(status);
}

} // namespace modRegistry
