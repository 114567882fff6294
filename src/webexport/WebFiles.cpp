#include "WebFiles.h"

#include "SaveFileCommit.h"
#include "WebExportErrors.h"
#include "WebFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvane::WebFiles {

namespace {

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile())
        throw RuntimeError(Err::FileNotFound,
                           QStringLiteral("File not found: \"%1\"").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(
            WebErr::FileAccess,
            QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw RuntimeError(
            WebErr::FileAccess,
            QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    const auto fail = [&] {
        throw RuntimeError(
            WebErr::FileAccess,
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (!writeAndCommit(file, bytes))
        fail();
}

} // namespace

DecodedText readTemplate(const QString& fileName)
{
    return fromUtf8OrWindows1252(readBytes(fileName));
}

PageTemplate readPageTemplate(const QString& fileName)
{
    DecodedText read = readTemplate(fileName);
    return {fileName, std::move(read.text),
            read.wasWindows1252 ? PageMark::Utf8ByteOrderMark : PageMark::None};
}

QString readText(const QString& fileName)
{
    return readTemplate(fileName).text;
}

void writePage(const QString& fileName, const QString& text, PageMark mark)
{
    // A byte order mark tells the browser the page is UTF-8 even where the
    // template it came from said (or a browser would guess) otherwise.
    const QByteArray bom
        = mark == PageMark::Utf8ByteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    writeBytes(fileName, bom + text.toUtf8() + QByteArrayLiteral("\r\n"));
}

void requireWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw RuntimeError(Err::PathNotFound,
                           QStringLiteral("Path not found: the web output folder \"%1\" does not "
                                          "exist. Choose another with Setup > HTML Path.")
                               .arg(QDir::toNativeSeparators(folder)));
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
    for (const QString& name : {background, WebFileNames::titleImageName()})
        writeBytes(htmlPath + name, readBytes(templateFolder + name));
    return true;
}

} // namespace orvane::WebFiles
