// SPDX-License-Identifier: Apache-2.0
#include "BlackWhiteConversion.h"

#include "BmpFile.h"
#include "EmblazerDoc.h"

#include <algorithm>

namespace blackwhite {

// Turns the top-left part of an image into black and white in place, by error diffusion or dot by
// dot, and can tell whether a picture already is so. Convert picks the way from its settings,
// leaves dithering to ConvertToBlackWhite and afterwards inverts the same area if asked. Both work
// on grey bytes or 32-bit dots and bring other formats to RGB32 first. CEmblazerDoc runs Convert
// on its drawing surface or bitmap, then updates its monochrome state, header and views.
void ConvertToBlackWhite(QImage& image, int width, int height, int threshold)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (!grey && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    if (w <= 0 || h <= 0)
        return;
    // One object serves all rows, from the top down, because it carries the error of each row into
    // the next.
    ErrorDiffusion diffusion(w, threshold);
    if (grey)
    {
        // A grey dot's lightness is its value: max and min of its three equal parts.
        for (int y = 0; y < h; ++y)
            diffusion.GreyRow(image.scanLine(y));
        return;
    }
    // A dot of 200, 100, 50 has the lightness (200 + 50) / 2 = 125; the middle part does not
    // count.
    const auto lightness = [](QRgb c) {
        const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        return (std::max(r, std::max(g, b)) + std::min(r, std::min(g, b))) / 2;
    };
    for (int y = 0; y < h; ++y)
        diffusion.Row(reinterpret_cast<QRgb*>(image.scanLine(y)), lightness, [](QRgb& c, quint32 colour) { c = colour; });
}

void Convert(QImage& image, int width, int height, const Settings& settings)
{
    if (settings.dither)
        ConvertToBlackWhite(image, width, height, settings.threshold);
    else
    {
        const bool grey = image.format() == QImage::Format_Grayscale8;
        if (!grey && image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image.convertTo(QImage::Format_RGB32);
        const int w = std::min(width, image.width());
        const int h = std::min(height, image.height());
        // A dot must lie above the threshold to become white, so 255 turns the whole area black
        // and 0 leaves only dots of lightness 0 black.
        const int threshold = std::clamp(settings.threshold, 0, 255);
        for (int y = 0; y < h; ++y)
        {
            if (grey)
            {
                uchar* row = image.scanLine(y);
                for (int x = 0; x < w; ++x)
                    row[x] = row[x] > threshold ? 255 : 0;
                continue;
            }
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
            {
                const QRgb c = row[x];
                const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                const int lightness = (std::max(r, std::max(g, b)) + std::min(r, std::min(g, b))) / 2;
                row[x] = lightness > threshold ? ErrorDiffusion::kWhite : ErrorDiffusion::kBlack;
            }
        }
    }
    if (!settings.invert)
        return;
    // The same clipping as in the conversion, so the dots outside the converted area are not
    // inverted either.
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    for (int y = 0; y < h; ++y)
    {
        if (image.format() == QImage::Format_Grayscale8)
        {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = uchar(255 - row[x]);
            continue;
        }
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The exclusive or flips the three colour bytes and leaves the alpha byte alone:
        // 0xFF000000 becomes 0xFFFFFFFF.
        for (int x = 0; x < w; ++x)
            row[x] ^= 0x00FFFFFFu;
    }
}

bool IsBlackAndWhite(const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0, xEnd = rgb.width(); x < xEnd; ++x)
        {
            // The alpha byte is masked out, so a dot is judged by its colour alone.
            const QRgb c = row[x] & 0x00FFFFFFu;
            if (c != 0 && c != 0x00FFFFFFu)
                return false;
        }
    }
    // A picture without dots also ends here and counts as black and white.
    return true;
}

} // namespace blackwhite

void CEmblazerDoc::ConvertToBlackWhite(int width, int height, int threshold)
{
    // The short form dithers and does not invert.
    ConvertToBlackWhite(width, height, blackwhite::Settings{threshold, true, false});
}

void CEmblazerDoc::ConvertToBlackWhite(int width, int height, const blackwhite::Settings& settings)
{
    // The memory DC's surface comes before the bitmap's own image. The state below is updated even
    // when neither is there.
    QImage* image = m_pMemDC && m_pMemDC->Surface() ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image)
        blackwhite::Convert(*image, width, height, settings);
    // The surface itself becomes two-coloured, so that a colour drawn or pasted later shows as
    // the black or white dot that the printer and the file will have.
    m_bitmap.SetMonochrome(true);
    m_bmpHeader = bmpfile::StandardHeader(width, height);
    m_bMonochrome = TRUE;
    UpdateAllViews(nullptr);
}
