#include "GifWriter.h"

#include "GifEncoder.h"
#include "GifPalette.h"
#include "RuntimeError.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

namespace orvane::GifWriter {

namespace {

constexpr int MaxGifSide = 65535;

[[noreturn]] void failWrite(const QString& fileName, const QString& why)
{
    throw RuntimeError(PathFileAccessError,
                       QStringLiteral("Cannot write the picture \"%1\": %2")
                           .arg(QDir::toNativeSeparators(fileName), why));
}

// Opaque pixels in one known format; transparent parts lie on white.
QImage opaqueRgb(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QByteArray encoded(const QImage& pixels, const QString& fileName)
{
    const IndexedPixels indexed = indexPixels(pixels);
    if (indexed.palette.isEmpty())
        failWrite(fileName, QStringLiteral("its colours could not be reduced to a palette"));
    return encodeGif(indexed, pixels.width(), pixels.height());
}

void requireGifSize(const QImage& image, const QString& fileName)
{
    if (image.isNull() || image.width() > MaxGifSide || image.height() > MaxGifSide)
        throw RuntimeError(Err::InvalidPicture,
                           QStringLiteral("Invalid picture for \"%1\": a GIF holds 1 to %2 pixels "
                                          "each way")
                               .arg(QDir::toNativeSeparators(fileName))
                               .arg(MaxGifSide));
}

} // namespace

QByteArray gifBytes(const QImage& image, const QString& fileName)
{
    requireGifSize(image, fileName);
    return encoded(opaqueRgb(image), fileName);
}

void writeGif(const QImage& image, const QString& fileName)
{
    requireGifSize(image, fileName);

    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        throw RuntimeError(Err::PathNotFound,
                           QStringLiteral("Path not found: the folder of \"%1\" does not exist")
                               .arg(QDir::toNativeSeparators(fileName)));

    const QByteArray bytes = encoded(opaqueRgb(image), fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(fileName, file.errorString());
    if (!writeAndCommit(file, bytes))
        failWrite(fileName, file.errorString());
}

} // namespace orvane::GifWriter
