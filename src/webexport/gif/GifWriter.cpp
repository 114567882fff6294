/*
 * Encodes a QImage as a GIF through giflib, into memory with gifBytes or into a file with
 * writeGif. Both check the size, flatten the image with opaqueRgb to the RGB32 format indexPixels
 * needs, and pass encode a QIODevice to write to. encode keeps the order giflib asks for: version,
 * screen with its colour map, image, rows from top to bottom, close. A failure on the way throws
 * RuntimeError, and writeGif commits only after encode has returned.
 */
#include "GifWriter.h"

#include "GifPalette.h"
#include "RuntimeError.h"
#include "SaveFileCommit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <gif_lib.h>
#include <memory>

namespace orvane::GifWriter {

namespace {

// GIF stores width and height as 16-bit numbers, so this is the largest side it can express.
constexpr int MaxGifSide = 65535;

[[noreturn]] void failWrite(const QString& fileName, const QString& why)
{
    throw RuntimeError(PathFileAccessError,
                       QStringLiteral("Cannot write the picture \"%1\": %2")
                           .arg(QDir::toNativeSeparators(fileName), why));
}

QString gifError(int code)
{
    // giflib returns null for a code it does not know; the bare number is shown then.
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}

// Opaque pixels in one known format; transparent parts lie on white.
QImage opaqueRgb(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    // A new QImage's pixels are uninitialised, so the white must be laid down before the image is
    // painted over it.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// giflib's output callback. UserData is the device encode passed to EGifOpen. The count goes back
// to giflib so that it can notice a short write; a failed one gives -1.
int writeToFile(GifFileType* gif, const GifByteType* data, int length)
{
    auto* file = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(data), length));
}

// Closes the encoder when encode leaves by an exception. The close error is dropped because the
// first failure is already being reported.
struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

ColorMapObject* makeColourMap(const QList<QRgb>& palette)
{
    // GIF palettes come in powers of two, at least two entries.
    int size = 2;
    // Five colours take size through 2 and 4 to 8, and entries 5 to 7 are filled with black below;
    // one colour still gets a table of 2. GifMakeMapObject returns null for a size that is not a
    // power of two.
    while (size < palette.size())
        size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (!map)
        return nullptr;
    for (int i = 0; i < size; ++i) {
        const QRgb colour = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        map->Colors[i].Red = static_cast<GifByteType>(qRed(colour));
        map->Colors[i].Green = static_cast<GifByteType>(qGreen(colour));
        map->Colors[i].Blue = static_cast<GifByteType>(qBlue(colour));
    }
    return map;
}

void encode(QIODevice& file, const QImage& pixels, const QString& fileName)
{
    // fileName serves only the error messages here; the output goes to the device.
    IndexedPixels indexed = indexPixels(pixels);
    if (indexed.palette.isEmpty())
        failWrite(fileName, QStringLiteral("its colours could not be reduced to a palette"));

    int error = 0;
    // The cast to QIODevice* matters: the pointer travels as void*, and writeToFile casts it back
    // to exactly that type.
    std::unique_ptr<GifFileType, GifCloser> gif(
        EGifOpen(static_cast<QIODevice*>(&file), writeToFile, &error));
    if (!gif)
        failWrite(fileName, gifError(error));
    // Must precede EGifPutScreenDesc, which writes the header holding the version.
    EGifSetGifVersion(gif.get(), true);

    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(makeColourMap(indexed.palette),
                                                                     &GifFreeMapObject);
    if (!map)
        failWrite(fileName, QStringLiteral("out of memory"));

    const int width = pixels.width();
    const int height = pixels.height();
    // The image is given no colour map of its own, so its indices refer to the screen's map.
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
        failWrite(fileName, gifError(gif->Error));
    for (int y = 0; y < height; ++y) {
        // Rows lie one after another without padding. Multiplying in size_t matters, since 65535 x
        // 65535 is more than an int holds.
        GifPixelType* row = indexed.indices.data() + static_cast<size_t>(y) * width;
        if (EGifPutLine(gif.get(), row, width) == GIF_ERROR)
            failWrite(fileName, gifError(gif->Error));
    }
    // Closing writes the trailer; its failure means a broken file.
    GifFileType* raw = gif.release();
    // The pointer was released first so that GifCloser does not close it a second time. The reason
    // is taken from error, as raw may already be freed.
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        failWrite(fileName, gifError(error));
}

void requireGifSize(const QImage& image, const QString& fileName)
{
    // A null image has no pixels, so this also keeps sides of 0 away from the encoder.
    if (image.isNull() || image.width() > MaxGifSide || image.height() > MaxGifSide)
        throw RuntimeError(Err::InvalidPicture,
                           QStringLiteral("Invalid picture for \"%1\": a GIF holds 1 to %2 pixels "
                                          "each way")
                               .arg(QDir::toNativeSeparators(fileName))
                               .arg(MaxGifSide));
}

} // namespace

// Nothing is written under fileName; it only names the picture in errors.
QByteArray gifBytes(const QImage& image, const QString& fileName)
{
    requireGifSize(image, fileName);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    encode(buffer, opaqueRgb(image), fileName);
    return bytes;
}

void writeGif(const QImage& image, const QString& fileName)
{
    requireGifSize(image, fileName);

    const QFileInfo info(fileName);
    // Checked ahead of the open so that a missing folder gets its own error instead of a general
    // write failure.
    if (!info.absoluteDir().exists())
        throw RuntimeError(Err::PathNotFound,
                           QStringLiteral("Path not found: the folder of \"%1\" does not exist")
                               .arg(QDir::toNativeSeparators(fileName)));

    // If encode throws, the file is destroyed uncommitted and an earlier picture of that name
    // stays as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(fileName, file.errorString());
    encode(file, opaqueRgb(image), fileName);
    if (!commitFlushed(file))
        failWrite(fileName, file.errorString());
}

} // namespace orvane::GifWriter
