#pragma once

#include "Windows1252.h"

#include <QString>

namespace orvane::WebFiles {

// The whole of a text file: UTF-8 when its bytes are valid UTF-8, else
// Windows-1252, the code page of templates written on Windows. Throws
// RuntimeError 53 when it is missing, 75 when it cannot be read.
DecodedText readTemplate(const QString& fileName);
QString readText(const QString& fileName);

enum class PageMark { None, Utf8ByteOrderMark };

// The page template as every page made from it reads it: its text, and how
// the pages are to be written. A Windows-1252 template gives UTF-8 pages
// with a byte order mark, which browsers believe over the template's own
// charset declaration.
struct PageTemplate
{
    QString fileName;
    QString text;
    PageMark mark = PageMark::None;
};
// Throws what readTemplate() throws.
PageTemplate readPageTemplate(const QString& fileName);

// When a written file reaches the disk itself: before the write returns, or
// with the others written in one go, when flushFolder() is called for them.
enum class Flush { Now, Later };

// Writes bytes whole or not at all: the file keeps its old contents when
// anything fails. Throws RuntimeError 75.
void writeFile(const QString& fileName, const QByteArray& bytes, Flush flush = Flush::Now);

// A page's file bytes: the text and one CR LF as UTF-8, after a byte order
// mark with Utf8ByteOrderMark.
QByteArray pageBytes(const QString& text, PageMark mark = PageMark::None);

// Writes pageBytes() as writeFile().
void writePage(const QString& fileName, const QString& text, PageMark mark = PageMark::None,
               Flush flush = Flush::Now);

// Brings every file written with Flush::Later on the folder's file system to
// the disk. Throws RuntimeError 75 when the system reports that some could
// not be written.
void flushFolder(const QString& folder);

// Throws RuntimeError 76 when the folder does not exist, 75 when files
// cannot be created in it.
void requireWritableFolder(const QString& folder);

// Copies the page's background and title images from the template folder
// into the output folder, unless the background image is already there
// (then neither is copied). Each copy replaces a file of the same name.
// Returns whether the images were copied.
bool copySharedImages(const QString& templateFolder, const QString& htmlPath);

} // namespace orvane::WebFiles
