#include "BlackWhiteConversion.h"

#include <algorithm>
#include <vector>

namespace blackwhite {

void ConvertToBlackWhite(QImage& image, int width, int height, int threshold)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    if (w <= 0 || h <= 0)
        return;

    // Errors held as 16-bit values, as wide as the carried error ever gets; one spare entry on each
    // side keeps the edge tests out of the inner loop (what lands there is never read).
    std::vector<qint16> rowA(size_t(w) + 2, 0), rowB(size_t(w) + 2, 0);
    qint16* current = rowA.data() + 1;
    qint16* next = rowB.data() + 1;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);

    for (int y = 0; y < h; ++y)
    {
        std::swap(current, next);
        std::fill(next - 1, next + w + 1, qint16(0));
        const bool lastRow = y == h - 1;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
        {
            const QRgb c = row[x];
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            const int lightness = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
            const int v = lightness + current[x];
            int e;
            if (v > threshold)
            {
                row[x] = white;
                e = v - 255;
            }
            else
            {
                row[x] = black;
                e = v;
            }
            if (x < w - 1)
                current[x + 1] = qint16(current[x + 1] + (7 * e) / 16);
            if (!lastRow)
            {
                next[x] = qint16(next[x] + (5 * e) / 16);
                if (x < w - 1)
                    next[x + 1] = qint16(next[x + 1] + e / 16);
                if (x > 0)
                    next[x - 1] = qint16(next[x - 1] + (3 * e) / 16);
            }
        }
    }
}

} // namespace blackwhite
