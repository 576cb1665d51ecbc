// SPDX-License-Identifier: Apache-2.0
#pragma once
// Floyd-Steinberg error diffusion to black and white, one row at a time, top row first and each
// row left to right. It knows nothing of images: the caller hands it rows of its own dots and says
// how a dot's lightness is read and how black or white is written back.
//
// A dot's value v is its lightness plus the error carried to it; it becomes white above the
// threshold, else black. The error (v - 255 when white, v when black) is spread 7/16 right, 5/16
// below, 1/16 below right and 3/16 below left, each share truncated toward zero, none past an edge.

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace blackwhite {

constexpr int kDefaultThreshold = 128;

class ErrorDiffusion {
public:
    // Colours handed to put(): opaque white and opaque black as 0xAARRGGBB.
    static constexpr quint32 kWhite = 0xFFFFFFFFu;
    static constexpr quint32 kBlack = 0xFF000000u;

    ErrorDiffusion(int width, int threshold)
        : m_width(width), m_outcomes(kValues), m_rowA(size_t(std::max(width, 1)), 0), m_rowB(m_rowA)
    {
        threshold = std::clamp(threshold, 0, 255);
        for (int i = 0; i < kValues; ++i)
        {
            const int v = i + kLowest;
            const bool white = v > threshold;
            const int e = white ? v - 255 : v;
            // Integer division truncates toward zero, as the shares must.
            m_outcomes[size_t(i)] = {white ? kWhite : kBlack, qint16((7 * e) / 16), qint16((3 * e) / 16),
                                     qint16((5 * e) / 16), qint16(e / 16), {0, 0}};
        }
        m_current = m_rowA.data();
        m_next = m_rowB.data();
    }

    // Diffuses the next row of width dots: lightnessOf(const Pixel&) gives 0..255, put(Pixel&,
    // quint32 colour) writes kWhite or kBlack.
    template <typename Pixel, typename Lightness, typename Put>
    void Row(Pixel* row, Lightness lightnessOf, Put put)
    {
        if (m_width <= 0)
            return;
        // Errors as 16-bit values. Within a row the share to the right and the three shares to the
        // next row are carried in registers: next[x - 1] is complete once dot x has given its 3/16,
        // so every entry of the next row is written once and never read back. What would cross an
        // edge is dropped; what the last row gives to the next is never read.
        std::swap(m_current, m_next);
        const qint16* current = m_current;
        qint16* next = m_next;
        const Outcome* outcome = m_outcomes.data() - kLowest;
        const int w = m_width;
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

    // A grey row: the lightness of a grey dot is its value, and it is written back as 0 or 255.
    void GreyRow(uchar* row)
    {
        Row(row, [](uchar g) { return int(g); }, [](uchar& g, quint32 colour) { g = uchar(colour & 0xFF); });
    }

private:
    // What a dot does for each value v it can reach. With the threshold within 0..255 every error
    // lies within -255..255 (the shares that reach a dot add up to at most its neighbours' largest
    // error), so v = lightness + carried error lies within -255..510; the table covers more.
    static constexpr int kLowest = -512;
    static constexpr int kValues = 1280;

    struct Outcome {
        quint32 colour;
        qint16 right;      // 7/16 of the error
        qint16 belowLeft;  // 3/16
        qint16 below;      // 5/16
        qint16 belowRight; // 1/16
        qint16 unused[2];
    };

    int m_width;
    std::vector<Outcome> m_outcomes;
    std::vector<qint16> m_rowA, m_rowB;
    qint16* m_current;
    qint16* m_next;
};

} // namespace blackwhite
