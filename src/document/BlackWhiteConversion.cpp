#include "BlackWhiteConversion.h"

#include "BmpFile.h"
#include "EmblazerDoc.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace blackwhite {

namespace {

// What a dot does for each value v it can reach. With the threshold within 0..255 every error
// lies within -255..255 (the shares that reach a dot add up to at most its neighbours' largest
// error), so v = lightness + carried error lies within -255..510; the table covers more.
constexpr int kLowest = -512;
constexpr int kValues = 1280;

struct Outcome {
    quint32 colour;
    qint16 right;      // 7/16 of the error
    qint16 belowLeft;  // 3/16
    qint16 below;      // 5/16
    qint16 belowRight; // 1/16
    qint16 unused[2];
};

} // namespace

namespace {

// The diffusion over rows of dots: lightness(row, x) reads a dot, put(row, x, white) writes it.
template <typename Pixel, typename Lightness, typename Put>
void Diffuse(QImage& image, int w, int h, int threshold, Lightness lightnessOf, Put put)
{
    threshold = std::clamp(threshold, 0, 255);
    std::vector<Outcome> outcomes(kValues);
    for (int i = 0; i < kValues; ++i)
    {
        const int v = i + kLowest;
        const bool white = v > threshold;
        const int e = white ? v - 255 : v;
        // Integer division truncates toward zero, as the shares must.
        outcomes[size_t(i)] = {white ? 0xFFFFFFFFu : 0xFF000000u, qint16((7 * e) / 16), qint16((3 * e) / 16),
                               qint16((5 * e) / 16), qint16(e / 16), {0, 0}};
    }
    const Outcome* outcome = outcomes.data() - kLowest;

    // Errors as 16-bit values. Within a row the share to the right and the three shares to the
    // next row are carried in registers: next[x - 1] is complete once dot x has given its 3/16,
    // so every entry of the next row is written once and never read back. What would cross an
    // edge is dropped; what the last row gives to the next is never read.
    std::vector<qint16> rowA(size_t(w), 0), rowB(size_t(w), 0);
    qint16* current = rowA.data();
    qint16* next = rowB.data();
    for (int y = 0; y < h; ++y)
    {
        std::swap(current, next);
        auto* row = reinterpret_cast<Pixel*>(image.scanLine(y));
        int right = 0;     // 7/16 of the previous dot's error, for this dot
        int belowLeft = 0; // next[x - 1] so far: 1/16 of dot x - 2 and 5/16 of dot x - 1
        int below = 0;     // next[x] so far: 1/16 of dot x - 1
        for (int x = 0; x < w; ++x)
        {
            const Outcome& o = outcome[lightnessOf(row[x]) + current[x] + right];
            put(row[x], o.colour);
            right = o.right;
            if (x > 0)
                next[x - 1] = qint16(belowLeft + o.belowLeft);
            belowLeft = below + o.below;
            below = o.belowRight;
        }
        next[w - 1] = qint16(belowLeft);
    }
}

} // namespace

void ConvertToBlackWhite(QImage& image, int width, int height, int threshold)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!grey && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    if (w <= 0 || h <= 0)
        return;
    if (grey)
    {
        // A grey dot's lightness is its value: max and min of its three equal parts.
        Diffuse<uchar>(image, w, h, threshold, [](uchar g) { return int(g); },
                       [](uchar& g, quint32 colour) { g = uchar(colour & 0xFF); });
        return;
    }
    Diffuse<QRgb>(image, w, h, threshold,
                  [](QRgb c) {
                      const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                      return (std::max(r, std::max(g, b)) + std::min(r, std::min(g, b))) / 2;
                  },
                  [](QRgb& c, quint32 colour) { c = colour; });
}

} // namespace blackwhite

void CEmblazerDoc::ConvertToBlackWhite(int width, int height, int threshold)
{
    QImage* image = m_pMemDC && m_pMemDC->Surface() ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image)
        blackwhite::ConvertToBlackWhite(*image, width, height, threshold);
    m_bmpHeader = bmpfile::StandardHeader(width, height);
    m_bMonochrome = TRUE;
    UpdateAllViews(nullptr);
}
