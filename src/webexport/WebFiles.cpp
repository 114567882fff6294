/*
 * Reads templates and writes the export's files. Reads go through readBytes and are then decoded
 * as text. Writes go through writeFile, which picks between a QSaveFile and a renamed partial
 * file; both replace the target only once the new contents are complete. Whoever writes with
 * Flush::Later has to call flushFolder afterwards, since nothing else here brings those files to
 * the disk. Failures are thrown as RuntimeError.
 */
#include "WebFiles.h"

#include "SaveFileCommit.h"
#include "WebExportErrors.h"
#include "WebFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::WebFiles {

namespace {

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    // Tested before opening, so a missing file or a folder of that name is reported as not found,
    // and error 75 is left for files that exist but cannot be read.
    if (!QFileInfo(fileName).isFile())
        throw RuntimeError(Err::FileNotFound,
                           QStringLiteral("File not found: \"%1\"").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(
            WebErr::FileAccess,
            QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own; without this test a broken read would pass for a
    // short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw RuntimeError(
            WebErr::FileAccess,
            QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

[[noreturn]] void failWrite(const QString& fileName, const QString& why)
{
    throw RuntimeError(WebErr::FileAccess,
                       QStringLiteral("Cannot write \"%1\": %2").arg(fileName, why));
}

// As QSaveFile writes, a file beside the target renamed over it when whole,
// without waiting for the disk: a publish of thousands of pages would
// otherwise wait for it twice a page.
void writeUnflushed(const QString& fileName, const QByteArray& bytes)
{
    // The partial file lies in the target's folder because a rename cannot cross file systems. The
    // random suffix keeps two writers of one page apart.
    QFile partial(
        fileName
        + QStringLiteral(".%1.partial").arg(QRandomGenerator::global()->generate64(), 0, 36));
    // NewOnly makes the open fail if the name is already taken, so another writer's partial file
    // is never overwritten.
    if (!partial.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failWrite(fileName, partial.errorString());
    // flush() hands Qt's buffer to the system, so that a full disk shows up here and not after the
    // rename. It does not wait for the disk.
    const bool written = partial.write(bytes) == bytes.size() && partial.flush();
    partial.close();
    // The error state is looked at again after close(), which can fail by itself.
    if (!written || partial.error() != QFileDevice::NoError) {
        const QString why = partial.errorString();
        partial.remove();
        failWrite(fileName, why);
    }
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(fileName).constData())
        != 0) {
        // errno is turned into text before remove(), which may change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        partial.remove();
        failWrite(fileName, why);
    }
}

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    // When opening or committing fails, the QSaveFile is destroyed uncommitted and drops its
    // temporary file, leaving the target untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writeAndCommit(file, bytes))
        failWrite(fileName, file.errorString());
}

} // namespace

void writeFile(const QString& fileName, const QByteArray& bytes, Flush flush)
{
    if (flush == Flush::Later)
        writeUnflushed(fileName, bytes);
    else
        writeBytes(fileName, bytes);
}

void flushFolder(const QString& folder)
{
    // syncfs needs an open handle on the file system; any folder on it will do. O_DIRECTORY turns
    // down a path that is not a folder.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0 || ::syncfs(handle) != 0) {
        // The text is taken before close(), which may overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (handle >= 0)
            ::close(handle);
        throw RuntimeError(WebErr::FileAccess,
                           QStringLiteral("The files written into \"%1\" could not be brought "
                                          "to the disk: %2")
                               .arg(QDir::toNativeSeparators(folder), why));
    }
    ::close(handle);
}

DecodedText readTemplate(const QString& fileName)
{
    return fromUtf8OrWindows1252(readBytes(fileName));
}

PageTemplate readPageTemplate(const QString& fileName)
{
    DecodedText read = readTemplate(fileName);
    // Only the text is moved out, so the flag can still be read after it.
    return {fileName, std::move(read.text),
            read.wasWindows1252 ? PageMark::Utf8ByteOrderMark : PageMark::None};
}

QString readText(const QString& fileName)
{
    return readTemplate(fileName).text;
}

QByteArray pageBytes(const QString& text, PageMark mark)
{
    // A byte order mark tells the browser the page is UTF-8 even where the
    // template it came from said (or a browser would guess) otherwise.
    const QByteArray bom
        = mark == PageMark::Utf8ByteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    // For the text "ab" with the mark this gives 3 + 2 + 2 = 7 bytes, without it 4.
    return bom + text.toUtf8() + QByteArrayLiteral("\r\n");
}

void writePage(const QString& fileName, const QString& text, PageMark mark, Flush flush)
{
    writeFile(fileName, pageBytes(text, mark), flush);
}

void requireWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw RuntimeError(Err::PathNotFound,
                           QStringLiteral("Path not found: the web output folder \"%1\" does not "
                                          "exist. Choose another with Setup > HTML Path.")
                               .arg(QDir::toNativeSeparators(folder)));
    // Looks at permissions only and creates nothing, so a full disk, for one, is still found only
    // by the write itself.
    if (!info.isWritable())
        throw RuntimeError(WebErr::FileAccess,
                           QStringLiteral("Path/File access error: files cannot be written into "
                                          "the web output folder \"%1\".")
                               .arg(QDir::toNativeSeparators(folder)));
}

bool copySharedImages(const QString& templateFolder, const QString& htmlPath)
{
    const QString background = WebFileNames::backgroundImageName();
    if (QFileInfo::exists(htmlPath + background))
        return false;
    // Each source is read whole before its target is opened, so an unreadable source leaves the
    // file of that name in htmlPath as it was.
    for (const QString& name : {background, WebFileNames::titleImageName()})
        writeBytes(htmlPath + name, readBytes(templateFolder + name));
    return true;
}

} // namespace orvane::WebFiles
