// SPDX-License-Identifier: Apache-2.0
#include "RasterCanvas.h"

#include "document/raw/GreyRows.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster {

namespace {

#if defined(__SSE2__)
// Four dots' white test at once: the 0x00BBGGRR value built from each 0xAARRGGBB dot is below
// 2^24, so the signed comparison is the unsigned one. Bit i of the result is dot i.
inline int WhiteMask4(const QRgb* dots)
{
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dots));
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i colorref = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                       _mm_and_si128(p, _mm_set1_epi32(0xFF00))),
                                          _mm_and_si128(_mm_srli_epi32(p, 16), low));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(colorref, _mm_set1_epi32(0x7F7F7F))));
}
#endif

// Packs eight dots of one row, starting at dot x, into a byte; dots at or past count are white.
inline BYTE PackEight(const QRgb* row, int x, int count)
{
    BYTE byte = 0;
    if (x + 8 <= count)
    {
#if defined(__SSE2__)
        // The masks hold the first dot in bit 0; the byte wants it in bit 7.
        return greyrows::ReverseBits(uchar(WhiteMask4(row + x) | (WhiteMask4(row + x + 4) << 4)));
#else
        for (int bit = 0; bit < 8; ++bit)
            byte = BYTE((byte << 1) | (IsWhite(row[x + bit]) ? 1 : 0));
        return byte;
#endif
    }
    for (int bit = 0; bit < 8; ++bit)
        byte = BYTE((byte << 1) | ((x + bit >= count || IsWhite(row[x + bit])) ? 1 : 0));
    return byte;
}

} // namespace

CBufferUC Capture(const QImage& surface, int width, int height)
{
    const DWORD size = CanvasSize(width, height);
    CBufferUC canvas(size, 0xFF);
    if (size == 0 || surface.isNull())
        return canvas;
    const int stride = RowBytes(width);
    if (surface.format() == QImage::Format_Grayscale8)
    {
        // A grey dot is white by the same rule as a colour's: above 0x7F.
        const int rows = std::min(height, surface.height());
        const int readable = std::min(width, surface.width());
        for (int y = 0; y < rows; ++y)
            greyrows::Pack(surface.constScanLine(y), readable, canvas.GetpBuf() + size_t(y) * size_t(stride));
        return canvas;
    }
    if (surface.format() == QImage::Format_Mono && surface.colorCount() == 2)
    {
        // One bit a dot, first dot in the high bit as the canvas has it.
        const bool white0 = IsWhite(surface.color(0)), white1 = IsWhite(surface.color(1));
        const int rows = std::min(height, surface.height());
        const int readable = std::min(width, surface.width());
        for (int y = 0; y < rows; ++y)
            PackOneBitRow(surface.constScanLine(y), readable, white0, white1, canvas.GetpBuf() + size_t(y) * size_t(stride));
        return canvas;
    }
    QImage converted;
    const QImage* image = &surface;
    if (surface.format() != QImage::Format_RGB32 && surface.format() != QImage::Format_ARGB32)
    {
        converted = surface.convertToFormat(QImage::Format_RGB32);
        image = &converted;
    }
    const int rows = std::min(height, image->height());
    const int readable = std::min(width, image->width());
    BYTE* out = canvas.GetpBuf();
    for (int y = 0; y < rows; ++y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        BYTE* dst = out + size_t(y) * size_t(stride);
        const int fullBytes = readable / 8;
        for (int b = 0; b < fullBytes; ++b)
            dst[b] = PackEight(row, 8 * b, readable);
        if (fullBytes < stride && 8 * fullBytes < readable)
            dst[fullBytes] = PackEight(row, 8 * fullBytes, readable);
    }
    return canvas;
}

} // namespace raster
