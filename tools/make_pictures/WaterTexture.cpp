#include "Pictures.h"

#include <QColor>

#include <cmath>

namespace Pictures {

QImage waterTexture(int side)
{
    // A sum of waves with whole periods across the tile, so tiles join
    // without a seam.
    struct Wave
    {
        int kx, ky;
        double phase, weight;
    };
    const Wave waves[] = {
        {1, 2, 0.3, 1.0}, {3, -1, 1.7, 0.6}, {2, 3, 4.1, 0.45}, {-4, 1, 2.2, 0.3}, {5, 4, 0.9, 0.2},
    };
    double total = 0;
    for (const Wave& wave : waves)
        total += wave.weight;

    const QColor deep(150, 200, 222);
    const QColor light(214, 238, 246);
    QImage image(side, side, QImage::Format_RGB32);
    const double step = 2 * M_PI / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double sum = 0;
            for (const Wave& wave : waves)
                sum += wave.weight * std::sin((wave.kx * x + wave.ky * y) * step + wave.phase);
            // 0..1, in 24 steps so the picture needs few colours.
            const double t = std::round((sum / total + 1) / 2 * 23) / 23;
            image.setPixelColor(
                x, y,
                QColor::fromRgbF(deep.redF() + t * (light.redF() - deep.redF()),
                                 deep.greenF() + t * (light.greenF() - deep.greenF()),
                                 deep.blueF() + t * (light.blueF() - deep.blueF())));
        }
    }
    return image;
}

} // namespace Pictures
