// Two pictures compared with a tolerance: a pixel counts as different only when a colour channel
// differs by more than an antialiased edge or a rasteriser's rounding would make it.
#pragma once

#include <QImage>

#include <cstdlib>

// How many pixels differ clearly; a size mismatch counts as every pixel and one more.
inline int ClearlyDifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 60 || std::abs(qGreen(p) - qGreen(q)) > 60 ||
                std::abs(qBlue(p) - qBlue(q)) > 60)
                ++n;
        }
    return n;
}
