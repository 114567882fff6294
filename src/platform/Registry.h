#pragma once

#include <QString>
#include <QtGlobal>

// The registry calls the settings store makes, with their usual names,
// arguments and return codes. Each predefined root is a hive file of its own,
// "HKLM.reg", "HKCU.reg", ..., in ConfigFolder::registryFolder(), written in
// the registry editor's REGEDIT4 export format. Nothing is cached: every call
// reads its hive afresh, and every change rewrites it atomically under a lock
// file, so several running copies of the program keep each other's writes.
//
// Key paths use "\" as on Windows ("Software\Orvane"); key and value names
// match without regard to case. Texts are UTF-8, the program's ANSI code page.

namespace orvane {

using HKEY = quint32;
using DWORD = quint32;
using LONG = qint32;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_LOCK_VIOLATION = 33;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_DIRECTORY = 267; // the hive file is a folder
constexpr LONG ERROR_BADDB = 1009; // a damaged hive that cannot be kept aside

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    void* lpSecurityDescriptor;
    LONG bInheritHandle;
};

// Opens an existing key below hKey; 2 when it does not exist. Of a damaged
// hive file, what can still be read is read.
LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, DWORD samDesired,
                   HKEY* phkResult);

// Copies the value's data when *lpcbData is large enough (0); otherwise 234
// with *lpcbData set to the size needed. With lpData null only the size and
// type are reported.
LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      quint8* lpData, DWORD* lpcbData);

// Opens the key, creating it and any missing keys above it. A damaged hive
// is moved aside (".corrupt-" and a timestamp added to its name) and written
// anew with every value that could still be read from it.
LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                     DWORD dwOptions, DWORD samDesired,
                     const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                     DWORD* lpdwDisposition);

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                    const quint8* lpData, DWORD cbData);

LONG RegCloseKey(HKEY hKey);

// Not in the Windows API: the program's own care of its hive files.

// The path of a root's hive file.
QString hiveFilePath(HKEY root);

struct HiveRepair
{
    bool damaged = false; // lines of the file could not be read
    QString keptAs; // where the damaged file was kept, when it was repaired
    LONG status = ERROR_SUCCESS; // why it could not be repaired
};

// Repairs a damaged hive as a write would: the damaged file is kept aside and
// a sound one holding what could be read takes its place. A sound or missing
// hive is left alone.
HiveRepair repairDamagedHive(HKEY root);

} // namespace orvane
