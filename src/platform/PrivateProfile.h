#pragma once

#include "Registry.h"

// The private-profile (INI file) calls the settings store makes, with their
// usual names, arguments and results:
// - section and entry names match without regard to case; blanks around
//   names and texts are ignored, and a text in matching quotes loses them;
// - a file name without a folder means that file in the "Windows folder",
//   ConfigFolder::windowsFolder(); a name with * or ? is not a file name;
// - sizes count bytes of UTF-8 text (the program's ANSI code page); a text
//   cut to fit a buffer is never cut inside a character;
// - a write replaces the file atomically, creating the file and the section
//   when they are missing (and the Windows folder, which always exists).
// A section or entry of null, which lists names, is not supported: the result
// is empty.

namespace orvane {

using BOOL = int;
using UINT = quint32;

// Copies the entry's text, or the default (without its trailing blanks) when
// the entry or the section is missing, cut to nSize - 1 bytes and followed by
// a NUL; gives back the count of bytes copied without the NUL.
DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName);

// The entry's text read as a whole decimal number (0 for text that does not
// start with one), or nDefault when the entry is missing or empty.
UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, int nDefault,
                           const char* lpFileName);

// Writes the entry; a null text removes the entry, a null entry the section.
// Non-zero on success; on failure GetLastError() tells why.
BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName);

// The error code of the last private-profile call that failed on this thread.
DWORD GetLastError();

} // namespace orvane
