// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scanline fill behind CDC::ExtFloodFill, shared by its two files: FloodFill.cpp (the entry
// and the masked fill of a pattern) and FloodFillOneColour.cpp (an area of one colour painted
// with another, built with -O3).

#include <QImage>

#include <algorithm>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace floodfill {


// A run to paint from: the run found and the span of the row it was found from (dir: +1 when
// that row lies above, -1 below, 0 for the first seed), so that the way back is scanned only
// beyond the parent span.
struct Seed {
    int x;
    int xEnd; // the last dot of the run, known to be inside
    int y;
    int dir;
    int parentLeft;
    int parentRight;
};

// The first x in [x, end) where inside(x) is not want; end when none. Eight dots at a time
// without an early exit inside a block.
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
    // The last x >= 0 going left from x where inside(x) is not want; -1 when there is none.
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

// An area given by any test of a dot: the scans above, one dot at a time.
template <typename Inside>
struct DotTest {
    static constexpr bool kWholeRangeScans = false;
    Inside inside; // inside(row, x, y)
    bool In(const QRgb* row, int x, int y) const { return inside(row, x, y); }
    template <bool want>
    int Skip(const QRgb* row, int y, int x, int end) const
    {
        return SkipWhile<want>([&](int c) { return inside(row, c, y); }, x, end);
    }
    template <bool want>
    int SkipLeft(const QRgb* row, int y, int x) const
    {
        return SkipWhileLeft<want>([&](int c) { return inside(row, c, y); }, x);
    }
    // found(start, end) for each run of inside dots in [left, right].
    template <typename Found>
    void Runs(const QRgb* row, int y, int left, int right, Found found) const
    {
        int x = left;
        while (x <= right)
        {
            x = Skip<false>(row, y, x, right + 1);
            if (x > right)
                break;
            const int start = x;
            x = Skip<true>(row, y, x, right + 1);
            found(start, x - 1);
        }
    }
};

// An area of one colour (or of every colour but one). Its dots are compared eight at a time into
// a bit mask (SSE2, four a compare), and the scans read runs off the masks: the long runs of an
// open area go at memory speed, and the short runs of a dithered picture cost no loop whose end
// the processor must guess a dot at a time.
struct ColourTest {
    static constexpr bool kWholeRangeScans = true; // a run of 64 dots costs a few instructions
    QRgb key;   // 0x00RRGGBB
    bool equal; // inside means the key's colour (else any other)
    int width;  // the row's dots: no load reaches past them

    bool In(const QRgb* row, int x, int) const { return ((row[x] & 0x00FFFFFF) == key) == equal; }

    // Bit j set where dots[j] has the key's colour, j < 8; all eight dots are read.
    unsigned Same8(const QRgb* dots) const
    {
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
        const __m128i k = _mm_set1_epi32(int(key));
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dots));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dots + 4));
        return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(low, mask), k)))) |
               unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(high, mask), k)))) << 4;
#else
        unsigned bits = 0;
        for (int j = 0; j < 8; ++j)
            bits |= unsigned((dots[j] & 0x00FFFFFF) == key) << j;
        return bits;
#endif
    }

    // The first x in [x, end) where In() is not want; end when none.
    template <bool want>
    int Skip(const QRgb* row, int, int x, int end) const
    {
        const unsigned flip = want == equal ? 0 : 0xFF; // to the dots the scan goes on over
        for (; x + 8 <= end; x += 8)
        {
            const unsigned on = Same8(row + x) ^ flip;
            if (on != 0xFF)
                return x + __builtin_ctz(~on);
        }
        while (x < end && In(row, x, 0) == want)
            ++x;
        return x;
    }

    // The last x <= x where In() is not want; -1 when none.
    template <bool want>
    int SkipLeft(const QRgb* row, int, int x) const
    {
        const unsigned flip = want == equal ? 0 : 0xFF;
        for (; x >= 7; x -= 8)
        {
            const unsigned on = Same8(row + x - 7) ^ flip;
            if (on != 0xFF)
                return x - 7 + (31 - __builtin_clz(~on & 0xFFu));
        }
        while (x >= 0 && In(row, x, 0) == want)
            --x;
        return x;
    }

    // Bit j set where dots[j] is inside, j < n <= 64; room: the dots that may be read.
    quint64 InsideBits(const QRgb* dots, int n, int room) const
    {
        quint64 bits = 0;
        int j = 0;
        if (((n + 7) & ~7) <= room)
            for (; j < n; j += 8)
                bits |= quint64(Same8(dots + j)) << j;
        else
            for (; j < n; ++j)
                bits |= quint64((dots[j] & 0x00FFFFFF) == key) << j;
        const quint64 all = n == 64 ? ~quint64(0) : (quint64(1) << n) - 1;
        return (equal ? bits : ~bits) & all;
    }

    // found(start, end) for each run of inside dots in [left, right], read off the masks' starts
    // (inside, the dot before not) and ends (inside, the dot after not).
    template <typename Found>
    void Runs(const QRgb* row, int, int left, int right, Found found) const
    {
        int open = -1; // the start of a run that goes on from the last chunk
        for (int base = left; base <= right; base += 64)
        {
            const int n = std::min(64, right - base + 1);
            const quint64 in = InsideBits(row + base, n, width - base);
            quint64 starts = in & ~(in << 1);
            quint64 ends = in & ~(in >> 1);
            // A run at the end of a chunk that another follows ends there or beyond.
            const bool carry = right - base >= 64 && (in >> 63);
            if (carry)
                ends &= ~(quint64(1) << 63);
            if (open >= 0)
            {
                starts &= ~quint64(1);
                if (!(in & 1))
                    found(open, base - 1);
                else if (ends)
                {
                    found(open, base + __builtin_ctzll(ends));
                    ends &= ends - 1;
                }
                else
                    continue; // the whole chunk is inside: on into the next
                open = -1;
            }
            while (ends)
            {
                found(base + __builtin_ctzll(starts), base + __builtin_ctzll(ends));
                starts &= starts - 1;
                ends &= ends - 1;
            }
            if (carry)
                open = base + __builtin_ctzll(starts);
        }
    }
};

// count (at least 1) dots set to colour, four at a time with SSE2 (std::fill is left a store a
// dot). The short spans of a dithered picture take a fixed few stores instead of a loop whose end
// the processor cannot foresee.
inline void FillDots(QRgb* dots, int count, QRgb colour)
{
    if (count < 4)
    {
        // 1 to 3 dots: the first, the second (the first again for one) and the last.
        dots[0] = colour;
        dots[count > 1] = colour;
        dots[count - 1] = colour;
        return;
    }
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(colour));
    int i = 0;
    for (; i + 4 < count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dots + i), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dots + count - 4), four); // the last four, overlapping
#else
    std::fill(dots, dots + count, colour);
#endif
}

// Fills the area of dots that test.In(row, x, y) holds for, from (x0, y0). paintSpan paints a
// row's span [left, right]; afterwards the test must fail on it (the caller's mask sees to that
// when the paint colour can still match the area).
template <typename Test, typename PaintSpan>
void ScanlineFill(QImage& img, int x0, int y0, const Test& test, PaintSpan paintSpan)
{
    const int width = img.width(), height = img.height();
    // The rows are reached from one detached base pointer, not through scanLine() per seed.
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    auto rowAt = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride); };
    // The runs still to paint, a stack grown by doubling: pushed inline, as a dithered picture
    // pushes a run every few dots.
    std::vector<Seed> work(256);
    size_t pending = 0;
    auto push = [&](const Seed& seed) {
        if (pending == work.size())
            work.resize(work.size() * 2);
        work[pending++] = seed;
    };
    push({x0, x0, y0, 0, 0, -1});
    auto pushRuns = [&](int y, int left, int right, int dir, int parentLeft, int parentRight) {
        if (y < 0 || y >= height || left > right)
            return;
        test.Runs(rowAt(y), y, left, right, [&](int start, int end) {
            push({start, end, y, dir, parentLeft, parentRight});
        });
    };
    while (pending)
    {
        const Seed s = work[--pending];
        QRgb* row = rowAt(s.y);
        // A span painted since the run was found covers the whole run (both are whole runs of
        // the same row), so its first dot tells.
        if (!test.In(row, s.x, s.y))
            continue;
        const int left = test.template SkipLeft<true>(row, s.y, s.x - 1) + 1;
        const int right = test.template Skip<true>(row, s.y, s.xEnd + 1, width) - 1;
        paintSpan(row, s.y, left, right);
        if (s.dir == 0)
        {
            pushRuns(s.y - 1, left, right, -1, left, right);
            pushRuns(s.y + 1, left, right, +1, left, right);
            continue;
        }
        // Onward over the whole span; back toward the parent row only where the span passes it.
        pushRuns(s.y + s.dir, left, right, s.dir, left, right);
        if constexpr (Test::kWholeRangeScans)
        {
            // The parent span is painted: a scan over it finds nothing, at the cost of a mask.
            if (left < s.parentLeft || right > s.parentRight)
                pushRuns(s.y - s.dir, left, right, -s.dir, left, right);
        }
        else
        {
            pushRuns(s.y - s.dir, left, std::min(right, s.parentLeft - 1), -s.dir, left, right);
            pushRuns(s.y - s.dir, std::max(left, s.parentRight + 1), right, -s.dir, left, right);
        }
    }
}


// Fills the area of the key's colour (surface) or of every colour but the key's around (x, y)
// with paint, which must leave the area.
void FillOneColour(QImage& img, int x, int y, QRgb key, bool surface, QRgb paint);

} // namespace floodfill
