// SPDX-License-Identifier: Apache-2.0
// CDC::ExtFloodFill: an iterative scanline fill over the surface's rows (FloodFillScan.h).

#include "FloodFillScan.h"
#include "Gdi.h"

BOOL CDC::ExtFloodFill(int x, int y, COLORREF color, UINT fillType)
{
    QImage* img = Surface();
    if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return FALSE;
    const QRgb key = gdi::ToQRgb(color) & 0x00FFFFFF;
    const bool surface = fillType == FLOODFILLSURFACE;
    auto matches = [key, surface](QRgb c) { return ((c & 0x00FFFFFF) == key) == surface; };
    if (!matches(reinterpret_cast<const QRgb*>(img->constScanLine(y))[x]))
        return FALSE;

    const CBrush* brush = m_pBrush;
    const bool solid = !brush || brush->m_kind == CBrush::Kind::Solid;
    if (brush && brush->m_kind == CBrush::Kind::Null)
        return TRUE;
    if (solid)
    {
        QRgb paint;
        BrushColorAt(0, 0, paint);
        if (!matches(paint))
        {
            // The painted colour leaves the area: the picture itself tells what is done.
            floodfill::FillOneColour(*img, x, y, key, surface, paint);
            return TRUE;
        }
    }
    // A pattern, or a colour the area already has: a mask of the dots painted keeps the fill finite.
    const int width = img->width();
    std::vector<unsigned char> done(size_t(width) * size_t(img->height()), 0);
    QRgb rowColours[8][8];
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px)
            BrushColorAt(px, py, rowColours[py][px]);
    auto inside = [&](const QRgb* row, int col, int r) { return !done[size_t(r) * width + col] && matches(row[col]); };
    floodfill::ScanlineFill(
        *img, x, y, floodfill::DotTest<decltype(inside)>{inside},
        [&](QRgb* row, int r, int left, int right) {
            const QRgb* colours = rowColours[r & 7];
            unsigned char* mark = done.data() + size_t(r) * width;
            for (int col = left; col <= right; ++col)
            {
                row[col] = colours[col & 7];
                mark[col] = 1;
            }
        });
    return TRUE;
}
