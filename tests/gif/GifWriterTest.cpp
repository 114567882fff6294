#include "GifWriter.h"
#include "ProfileRenderer.h"
#include "RuntimeError.h"
#include "SampleProfile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gif_lib.h>

using orvane::RuntimeError;

namespace {

// A GIF file as giflib itself reads it back, as plain RGB pixels.
struct DecodedGif
{
    QByteArray signature;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    int paletteSize = 0;
    QImage pixels;
};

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
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        decoded.width = gif->SWidth;
        decoded.height = gif->SHeight;
        decoded.imageCount = gif->ImageCount;
        const SavedImage& image = gif->SavedImages[0];
        const ColorMapObject* map
            = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        decoded.paletteSize = map ? map->ColorCount : 0;
        const int width = image.ImageDesc.Width;
        const int height = image.ImageDesc.Height;
        decoded.pixels = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height && map; ++y)
            for (int x = 0; x < width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * width + x]];
                decoded.pixels.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
    }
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

} // namespace

class GifWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void writesChartExactly();
    void reducesRichImageToPalette();
    void replacesExistingFile();
    void failuresNameTheFile_data();
    void failuresNameTheFile();

private:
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
    const QSet<QRgb> colours = coloursOf(gif.pixels);
    QVERIFY(colours.size() > 1);
    QVERIFY(colours.contains(orvane::ProfileRenderer::lineColor().rgb()));
    // A chart has few colours, so none of them is lost.
    QCOMPARE(gif.pixels, chart.convertToFormat(QImage::Format_RGB32));
}

void GifWriterTest::reducesRichImageToPalette()
{
    QImage gradient(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) % 256));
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
    const double meanError = double(error) / (3.0 * gradient.width() * gradient.height());
    QVERIFY2(meanError < 16.0, qPrintable(QString::number(meanError)));
}

void GifWriterTest::replacesExistingFile()
{
    const QString fileName = m_dir.filePath(QStringLiteral("again.gif"));
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::WriteOnly));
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

    QDir(m_dir.path()).mkdir(QStringLiteral("a folder"));
    const QString fileName = m_dir.filePath(name);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (nullImage)
        image = QImage();

    try {
        orvane::GifWriter::writeGif(image, fileName);
        QFAIL("no error raised");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), number);
        QVERIFY2(error.text().contains(QDir::toNativeSeparators(fileName)),
                 qPrintable(error.text()));
    }
    if (number != 75)
        QVERIFY(!QFileInfo::exists(fileName));
}

QTEST_MAIN(GifWriterTest)
#include "GifWriterTest.moc"
