#pragma once

#include <QString>

namespace modRegistry {

constexpr qint32 ShellOpenDone = 42; // like the shell: above 32 means started
constexpr qint32 ShellOpenNotFound = 2; // no usable address
constexpr qint32 ShellOpenNoHandler = 31; // nothing took the address

// Hands a document or web address to the desktop's default handler (the web
// browser for an address). No shell is involved: the text is passed on as one
// address, never as a command line.
qint32 ShellOpen(const QString& documentOrAddress);

} // namespace modRegistry
