// CDC::ExtFloodFill: an iterative scanline fill over the surface's rows.

#include "Gdi.h"

#include <vector>

namespace {

struct Seed {
    int x;
    int y;
};

// Fills the area of dots for which inside(row, x) holds, from (x0, y0). paintSpan paints a row's
// span [left, right]; afterwards inside() must be false on it (the caller's mask sees to that when
// the paint colour can still match the area).
template <typename Inside, typename PaintSpan>
void ScanlineFill(QImage& img, int x0, int y0, Inside inside, PaintSpan paintSpan)
{
    const int width = img.width(), height = img.height();
    std::vector<Seed> work;
    work.reserve(256);
    work.push_back({x0, y0});
    auto pushRuns = [&](int y, int left, int right) {
        if (y < 0 || y >= height)
            return;
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = left;
        while (x <= right)
        {
            while (x <= right && !inside(row, x, y))
                ++x;
            if (x > right)
                break;
            work.push_back({x, y});
            while (x <= right && inside(row, x, y))
                ++x;
        }
    };
    while (!work.empty())
    {
        const Seed s = work.back();
        work.pop_back();
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(s.y));
        if (!inside(row, s.x, s.y))
            continue;
        int left = s.x, right = s.x;
        while (left > 0 && inside(row, left - 1, s.y))
            --left;
        while (right + 1 < width && inside(row, right + 1, s.y))
            ++right;
        paintSpan(row, s.y, left, right);
        pushRuns(s.y - 1, left, right);
        pushRuns(s.y + 1, left, right);
    }
}

} // namespace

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
            ScanlineFill(
                *img, x, y, [&](const QRgb* row, int col, int) { return matches(row[col]); },
                [paint](QRgb* row, int, int left, int right) { std::fill(row + left, row + right + 1, paint); });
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
    ScanlineFill(
        *img, x, y,
        [&](const QRgb* row, int col, int r) { return !done[size_t(r) * width + col] && matches(row[col]); },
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
