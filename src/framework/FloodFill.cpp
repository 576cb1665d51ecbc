// CDC::ExtFloodFill: an iterative scanline fill over the surface's rows.

#include "Gdi.h"

#include <vector>

namespace {

// A span to paint from: the seed dot and the span of the row it was found from (dir: +1 when
// that row lies above, -1 below, 0 for the first seed), so that the way back is scanned only
// beyond the parent span.
struct Seed {
    int x;
    int xEnd; // the last dot of the run found with the seed, known to be inside
    int y;
    int dir;
    int parentLeft;
    int parentRight;
};

// The first x in [x, end) where inside(x) is not want; end when none. Eight dots at a time
// without an early exit inside a block, so that the compiler can use vector compares.
template <bool want, typename Inside>
inline int SkipWhile(Inside inside, int x, int end)
{
    while (x + 8 <= end)
    {
        bool all = true;
        for (int k = 0; k < 8; ++k)
            all &= inside(x + k) == want;
        if (!all)
            break;
        x += 8;
    }
    while (x < end && inside(x) == want)
        ++x;
    return x;
}

template <bool want, typename Inside>
inline int SkipWhileLeft(Inside inside, int x)
{
    // The last x >= 0 going left from x where inside(x) is want; -1 when all are.
    while (x - 8 >= -1)
    {
        bool all = true;
        for (int k = 0; k < 8; ++k)
            all &= inside(x - k) == want;
        if (!all)
            break;
        x -= 8;
    }
    while (x >= 0 && inside(x) == want)
        --x;
    return x;
}

// Fills the area of dots for which inside(row, x, y) holds, from (x0, y0). paintSpan paints a
// row's span [left, right]; afterwards inside() must be false on it (the caller's mask sees to
// that when the paint colour can still match the area).
template <typename Inside, typename PaintSpan>
void ScanlineFill(QImage& img, int x0, int y0, Inside inside, PaintSpan paintSpan)
{
    const int width = img.width(), height = img.height();
    // The rows are reached from one detached base pointer, not through scanLine() per seed.
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    auto rowAt = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride); };
    std::vector<Seed> work;
    work.reserve(256);
    work.push_back({x0, x0, y0, 0, 0, -1});
    auto pushRuns = [&](int y, int left, int right, int dir, int parentLeft, int parentRight) {
        if (y < 0 || y >= height || left > right)
            return;
        const QRgb* row = rowAt(y);
        auto in = [&](int x) { return inside(row, x, y); };
        int x = left;
        while (x <= right)
        {
            x = SkipWhile<false>(in, x, right + 1);
            if (x > right)
                break;
            const int start = x;
            x = SkipWhile<true>(in, x, right + 1);
            work.push_back({start, x - 1, y, dir, parentLeft, parentRight});
        }
    };
    while (!work.empty())
    {
        const Seed s = work.back();
        work.pop_back();
        QRgb* row = rowAt(s.y);
        auto in = [&](int x) { return inside(row, x, s.y); };
        // A span painted since the run was found covers the whole run (both are whole runs of
        // the same row), so its first dot tells.
        if (!in(s.x))
            continue;
        const int left = SkipWhileLeft<true>(in, s.x - 1) + 1;
        const int right = SkipWhile<true>(in, s.xEnd + 1, width) - 1;
        paintSpan(row, s.y, left, right);
        if (s.dir == 0)
        {
            pushRuns(s.y - 1, left, right, -1, left, right);
            pushRuns(s.y + 1, left, right, +1, left, right);
            continue;
        }
        // Onward over the whole span; back toward the parent row only where the span passes it.
        pushRuns(s.y + s.dir, left, right, s.dir, left, right);
        pushRuns(s.y - s.dir, left, std::min(right, s.parentLeft - 1), -s.dir, left, right);
        pushRuns(s.y - s.dir, std::max(left, s.parentRight + 1), right, -s.dir, left, right);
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
    auto sameColour = [key](QRgb c) { return (c & 0x00FFFFFF) == key; };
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
            auto fillSpan = [paint](QRgb* row, int, int left, int right) { std::fill(row + left, row + right + 1, paint); };
            if (surface)
                ScanlineFill(*img, x, y, [&](const QRgb* row, int col, int) { return sameColour(row[col]); }, fillSpan);
            else
                ScanlineFill(*img, x, y, [&](const QRgb* row, int col, int) { return !sameColour(row[col]); }, fillSpan);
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
