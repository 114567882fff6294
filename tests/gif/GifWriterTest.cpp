/*
 * Tests the GIF writer in two ways. Files it writes are read back through giflib and compared as
 * pixels, and its bytes are compared with those giflib's own encoder makes from the same indexed
 * pixels. decodeGif serves the first way and giflibBytes the second, while noise supplies
 * repeatable pictures that put load on the code table. The tests that write files share one
 * temporary folder, so their file names must differ. Failures are checked by error number, by the
 * path in the message and by what is left on disk.
 */
#include "GifWriter.h"
#include "GifEncoder.h"
#include "GifPalette.h"
#include "ProfileRenderer.h"
#include "RuntimeError.h"
#include "SampleProfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gif_lib.h>

using orvane::RuntimeError;

namespace {

// A GIF file as giflib itself reads it back, as plain RGB pixels.
struct DecodedGif
{
    // The first six bytes, read without giflib, so they are there even when giflib refuses the
    // file.
    QByteArray signature;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    int paletteSize = 0;
    QImage pixels;
};

// Reports no error itself: a file giflib can't open or read leaves sizes and counts at 0 and the
// image null, and the caller's comparisons then fail.
DecodedGif decodeGif(const QString& fileName)
{
    DecodedGif decoded;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        decoded.signature = file.read(6);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(fileName).constData(), &error);
    if (!gif)
        return decoded;
    // DGifSlurp loads every image of the file into memory. Only the first is turned into pixels,
    // so callers check imageCount as well.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        decoded.width = gif->SWidth;
        decoded.height = gif->SHeight;
        decoded.imageCount = gif->ImageCount;
        const SavedImage& image = gif->SavedImages[0];
        // An image's own colour table takes precedence over the file's global one.
        const ColorMapObject* map
            = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        // This is the size of the stored table, padded to a power of two, not the number of
        // colours in use: 17 colours give 32.
        decoded.paletteSize = map ? map->ColorCount : 0;
        const int width = image.ImageDesc.Width;
        const int height = image.ImageDesc.Height;
        decoded.pixels = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height && map; ++y)
            for (int x = 0; x < width; ++x) {
                // The raster holds one palette index per pixel, row after row: at width 4, pixel
                // (3, 2) is entry 2 * 4 + 3 = 11.
                const GifColorType c = map->Colors[image.RasterBits[y * width + x]];
                decoded.pixels.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
    }
    // Closing frees the saved images and colour tables, so all that is needed must have been
    // copied out by now.
    DGifCloseFile(gif, &error);
    return decoded;
}

QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// Output callback for giflib, which passes back the QBuffer given to EGifOpen as UserData. giflib
// takes a count other than length as a failed write.
int writeToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    auto* buffer = static_cast<QBuffer*>(gif->UserData);
    return int(buffer->write(reinterpret_cast<const char*>(data), length));
}

// The file giflib itself writes for the indexed image: a global colour table
// padded to a power of two, then the rows through EGifPutLine.
QByteArray giflibBytes(const orvane::IndexedPixels& indexed, int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int error = 0;
    GifFileType* gif = EGifOpen(&buffer, writeToBuffer, &error);
    if (!gif)
        return {};
    // Must come before the screen descriptor, which writes the version: without extensions giflib
    // would otherwise stamp GIF87a.
    EGifSetGifVersion(gif, true);
    // GifMakeMapObject refuses a count that is not a power of two. 1 or 2 colours give a table of
    // 2, 3 give 4 and 17 give 32; the loop below fills the spare entries with black.
    int size = 2;
    while (size < indexed.palette.size())
        size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    for (int i = 0; i < size; ++i) {
        const QRgb colour = i < indexed.palette.size() ? indexed.palette[i] : qRgb(0, 0, 0);
        map->Colors[i]
            = {GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))};
    }
    // Not interlaced and without a table of its own, so the image uses the global one. The &&
    // chain stops at the first call that fails.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // EGifPutLine takes a row it may change, so each row goes through this copy and the indexed
    // image stays as it was.
    std::vector<GifPixelType> row(size_t(width), 0);
    for (int y = 0; ok && y < height; ++y) {
        std::copy_n(indexed.indices.begin() + ptrdiff_t(y) * width, width, row.begin());
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
    // Closing writes the end of the file, so the bytes are complete only after it. It stands
    // before "&& ok" so that it also runs after an earlier failure.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // giflib made its own copy of the table for the file, so this one has to be freed here.
    GifFreeMapObject(map);
    return ok ? bytes : QByteArray();
}

// Pixels drawn at random from the first `colours` of a fixed set, in runs of
// 1 to `longestRun`, so that the code table fills and starts afresh.
QImage noise(QSize size, int colours, int longestRun)
{
    // Seeded from the arguments, so a case draws the same picture on every run: 3 colours with
    // runs up to 2 use seed 3002.
    QRandomGenerator random(colours * 1000 + longestRun);
    QImage image(size, QImage::Format_RGB32);
    QRgb colour = 0;
    int left = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Here left counts the pixels still to come after the first of a run.
            // bounded(longestRun) gives 0 to longestRun - 1, so with 1 every pixel is drawn anew.
            // Runs carry on across row ends.
            if (left-- <= 0) {
                const int pick = random.bounded(colours);
                // Blue is the pick itself, so up to 256 picks give distinct colours: pick 10
                // becomes (114, 142, 10).
                colour = qRgb(pick * 37 % 256, pick * 91 % 256, pick);
                left = random.bounded(longestRun);
            }
            image.setPixel(x, y, colour);
        }
    return image;
}

} // namespace

class GifWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void writesChartExactly();
    void encodesAsGiflibDoes_data();
    void encodesAsGiflibDoes();
    void reducesRichImageToPalette();
    void replacesExistingFile();
    void failuresNameTheFile_data();
    void failuresNameTheFile();

private:
    // One folder for all tests of the object, deleted along with it.
    QTemporaryDir m_dir;
};

void GifWriterTest::writesChartExactly()
{
    const QImage chart = orvane::renderProfileImage(sampleProfile(200).serialize(), QSize(500, 400),
                                                    QStringLiteral("M"));
    // Folder and file named as the export names them, beyond ASCII too.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Tauchgänge Öl")));
    const QString fileName = m_dir.filePath(QStringLiteral("Tauchgänge Öl/dive_profile_ 12.gif"));

    orvane::GifWriter::writeGif(chart, fileName);

    const DecodedGif gif = decodeGif(fileName);
    QCOMPARE(gif.signature, QByteArray("GIF89a"));
    QCOMPARE(gif.width, 500);
    QCOMPARE(gif.height, 400);
    QCOMPARE(gif.imageCount, 1);
    // A blank picture would also survive the comparison below, so first make sure that the profile
    // line was drawn.
    const QSet<QRgb> colours = coloursOf(gif.pixels);
    QVERIFY(colours.size() > 1);
    QVERIFY(colours.contains(orvane::ProfileRenderer::lineColor().rgb()));
    // A chart has few colours, so none of them is lost.
    QCOMPARE(gif.pixels, chart.convertToFormat(QImage::Format_RGB32));
}

void GifWriterTest::encodesAsGiflibDoes_data()
{
    QTest::addColumn<QImage>("image");
    // The smallest picture: a single index, and a palette that needs padding to two entries.
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(qRgb(1, 2, 3));
    QImage gradient(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) % 256));

    QTest::newRow("chart") << orvane::renderProfileImage(sampleProfile(300).serialize(),
                                                         QSize(500, 400), QStringLiteral("M"));
    // Bytes that don't parse as a profile still have to give a picture that can be encoded.
    QTest::newRow("unreadable chart")
        << orvane::renderProfileImage("not a profile", QSize(500, 400), QStringLiteral("Ft"));
    QTest::newRow("one pixel") << one;
    // With a width of 1 each row is one pixel, so a run has to continue from row to row.
    QTest::newRow("two colours, a column") << noise(QSize(1, 700), 2, 3);
    QTest::newRow("three colours, code table refilled") << noise(QSize(400, 300), 3, 2);
    QTest::newRow("17 colours in runs") << noise(QSize(333, 77), 17, 40);
    // Runs long enough to be passed over in one step, across many refills.
    QTest::newRow("4 colours in long runs, code table refilled") << noise(QSize(640, 480), 4, 300);
    // With one colour every pick is 0, so all 630000 pixels are black and form a single run.
    QTest::newRow("one colour, one long run") << noise(QSize(900, 700), 1, 1);
    QTest::newRow("256 colours, every pixel") << noise(QSize(256, 256), 256, 1);
    QTest::newRow("too many colours, quantized") << gradient;
}

// Pictures published before stay byte for byte the files they were.
void GifWriterTest::encodesAsGiflibDoes()
{
    QFETCH(QImage, image);
    const orvane::IndexedPixels indexed
        = orvane::indexPixels(image.convertToFormat(QImage::Format_RGB32));
    QVERIFY(!indexed.palette.isEmpty());
    // An image's own colours in ascending order, so equal images give equal files.
    if (coloursOf(image).size() <= 256)
        QVERIFY(std::adjacent_find(indexed.palette.begin(), indexed.palette.end(),
                                   std::greater_equal<QRgb>())
                == indexed.palette.end());
    // Both encoders get the same indices and palette, so a difference can't come from the choice
    // of colours.
    const QByteArray expected = giflibBytes(indexed, image.width(), image.height());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(orvane::encodeGif(indexed, image.width(), image.height()), expected);
    // The whole path from the image has to end in the same bytes as the encoder alone.
    QCOMPARE(orvane::GifWriter::gifBytes(image, QStringLiteral("x.gif")), expected);
}

void GifWriterTest::reducesRichImageToPalette()
{
    QImage gradient(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) % 256));
    // With 256 colours or fewer nothing would have to be reduced, and the test would prove
    // nothing.
    QVERIFY(coloursOf(gradient).size() > 256);
    const QString fileName = m_dir.filePath(QStringLiteral("gradient.gif"));

    orvane::GifWriter::writeGif(gradient, fileName);

    const DecodedGif gif = decodeGif(fileName);
    QCOMPARE(gif.signature, QByteArray("GIF89a"));
    QCOMPARE(QSize(gif.width, gif.height), gradient.size());
    QCOMPARE(gif.paletteSize, 256);
    // Close to the original on average, not just any 256 colours.
    qint64 error = 0;
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x) {
            const QRgb a = gradient.pixel(x, y);
            const QRgb b = gif.pixels.pixel(x, y);
            error += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                + qAbs(qBlue(a) - qBlue(b));
        }
    // The mean difference per colour channel, over 3 * 300 * 200 = 180000 values, on a scale of 0
    // to 255.
    const double meanError = double(error) / (3.0 * gradient.width() * gradient.height());
    QVERIFY2(meanError < 16.0, qPrintable(QString::number(meanError)));
}

void GifWriterTest::replacesExistingFile()
{
    const QString fileName = m_dir.filePath(QStringLiteral("again.gif"));
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than the new picture's file. A tail left from the old file would go unnoticed by
    // a decoder that stops at the GIF's end, hence the size check below.
    old.write(QByteArray(100000, 'x'));
    old.close();

    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::blue);
    orvane::GifWriter::writeGif(small, fileName);

    const DecodedGif gif = decodeGif(fileName);
    QCOMPARE(QSize(gif.width, gif.height), QSize(4, 3));
    QCOMPARE(gif.pixels.pixel(3, 2), qRgb(0, 0, 255));
    QVERIFY(QFileInfo(fileName).size() < 1000);
}

void GifWriterTest::failuresNameTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nullImage");
    QTest::addColumn<int>("number");

    QTest::newRow("missing folder") << QStringLiteral("no such folder/dive_profile_ 3.gif") << false
                                    << orvane::Err::PathNotFound;
    QTest::newRow("name of a folder")
        << QStringLiteral("a folder") << false << orvane::GifWriter::PathFileAccessError;
    QTest::newRow("null image") << QStringLiteral("empty.gif") << true
                                << orvane::Err::InvalidPicture;
}

void GifWriterTest::failuresNameTheFile()
{
    QFETCH(QString, name);
    QFETCH(bool, nullImage);
    QFETCH(int, number);

    // Runs for every row; once the folder is there mkdir just returns false, which is ignored.
    QDir(m_dir.path()).mkdir(QStringLiteral("a folder"));
    const QString fileName = m_dir.filePath(name);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (nullImage)
        image = QImage();

    try {
        orvane::GifWriter::writeGif(image, fileName);
        // Reached only when nothing was thrown; QFAIL then ends the test function.
        QFAIL("no error raised");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), number);
        QVERIFY2(error.text().contains(QDir::toNativeSeparators(fileName)),
                 qPrintable(error.text()));
    }
    // A failed write must leave no file behind. The row that names a folder can't be checked this
    // way, since its path exists in any case.
    if (number != 75)
        QVERIFY(!QFileInfo::exists(fileName));
}

QTEST_MAIN(GifWriterTest)
#include "GifWriterTest.moc"
