#include "BlackWhiteConversion.h"

#include "BmpFile.h"
#include "EmblazerDoc.h"

#include <algorithm>

namespace blackwhite {

void ConvertToBlackWhite(QImage& image, int width, int height, int threshold)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!grey && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    if (w <= 0 || h <= 0)
        return;
    ErrorDiffusion diffusion(w, threshold);
    if (grey)
    {
        // A grey dot's lightness is its value: max and min of its three equal parts.
        for (int y = 0; y < h; ++y)
            diffusion.GreyRow(image.scanLine(y));
        return;
    }
    const auto lightness = [](QRgb c) {
        const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        return (std::max(r, std::max(g, b)) + std::min(r, std::min(g, b))) / 2;
    };
    for (int y = 0; y < h; ++y)
        diffusion.Row(reinterpret_cast<QRgb*>(image.scanLine(y)), lightness, [](QRgb& c, quint32 colour) { c = colour; });
}

} // namespace blackwhite

void CEmblazerDoc::ConvertToBlackWhite(int width, int height, int threshold)
{
    QImage* image = m_pMemDC && m_pMemDC->Surface() ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image)
        blackwhite::ConvertToBlackWhite(*image, width, height, threshold);
    // The surface itself becomes two-coloured, so that a colour drawn or pasted later shows as
    // the black or white dot that the printer and the file will have.
    m_bitmap.SetMonochrome(true);
    m_bmpHeader = bmpfile::StandardHeader(width, height);
    m_bMonochrome = TRUE;
    UpdateAllViews(nullptr);
}
