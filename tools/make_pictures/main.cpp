// Draws the pictures shipped with Orvane into the folders given:
//   make_pictures <pictures folder> <icons folder>
// The pictures folder receives "school of fish.jpg", orvane_web_background.gif
// and orvane_web_title.gif; the icons folder 32x32/orvane.png and
// 256x256/orvane.png.

#include "GifWriter.h"
#include "Pictures.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace {

// Creates the folder first, since QImage::save() does not; mkpath() also succeeds when the folder
// is already there.
bool savePng(const QImage& image, const QString& fileName)
{
    return QDir().mkpath(QFileInfo(fileName).absolutePath()) && image.save(fileName, "PNG");
}

} // namespace

// Returns 2 for a wrong number of arguments and 1 when a RuntimeError stops the run. Pictures
// written before the error stay in place.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures <pictures folder> <icons folder>\n");
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString icons = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    // The result is not tested here; without the folder, the first save below fails and reports
    // it.
    QDir().mkpath(pictures);

    try {
        if (!Pictures::schoolOfFish({656, 452})
                 .save(pictures + QStringLiteral("school of fish.jpg"), "JPEG", 90))
            throw orvane::RuntimeError(75, "cannot write school of fish.jpg");
        orvane::GifWriter::writeGif(Pictures::waterTexture(128),
                                    pictures + QStringLiteral("orvane_web_background.gif"));
        orvane::GifWriter::writeGif(Pictures::titleBanner({600, 96}),
                                    pictures + QStringLiteral("orvane_web_title.gif"));
        for (const int side : {32, 256}) {
            // arg() replaces both markers, so 32 gives "32x32/orvane.png". It binds before the +,
            // which keeps a percent sign in the folder's path from being taken as a marker.
            const QString name = icons + QStringLiteral("%1x%1/orvane.png").arg(side);
            if (!savePng(Pictures::diverFlag(side), name))
                throw orvane::RuntimeError(75, QStringLiteral("cannot write %1").arg(name));
        }
    } catch (const orvane::RuntimeError& error) {
        std::fprintf(stderr, "make_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
