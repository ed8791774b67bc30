// Drawn text judged with a tolerance: an antialiased glyph's pixels are blends of its colour and the
// paper behind it, and which blends appear depends on the font and its rasteriser. A pixel counts as
// ink of a colour when it lies near the line from the paper to that colour, at least half way along.
#pragma once

#include <QImage>
#include <QRect>

#include <cmath>

// TRUE when a pixel is at least half-covered ink of `colour` on `paper`.
inline bool IsInkOf(QRgb pixel, QRgb colour, QRgb paper)
{
    const double d[3] = {double(qRed(colour) - qRed(paper)), double(qGreen(colour) - qGreen(paper)),
                         double(qBlue(colour) - qBlue(paper))};
    const double p[3] = {double(qRed(pixel) - qRed(paper)), double(qGreen(pixel) - qGreen(paper)),
                         double(qBlue(pixel) - qBlue(paper))};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (len2 == 0)
        return false;
    const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / len2;
    double off2 = 0;
    for (int i = 0; i < 3; ++i)
        off2 += (p[i] - t * d[i]) * (p[i] - t * d[i]);
    return t >= 0.5 && t <= 1.1 && std::sqrt(off2) <= 24;
}

// How many pixels in `area` are ink of `colour` on `paper`.
inline int InkCount(const QImage& image, const QRect& area, QRgb colour, QRgb paper)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += IsInkOf(image.pixel(x, y), colour, paper) ? 1 : 0;
    return n;
}
