// SPDX-License-Identifier: Apache-2.0
#pragma once
// Grey dots packed into one-bit rows: the leftmost dot in the most significant bit, bit 1 white.

#include <QtGlobal>
#include <array>

namespace greyrows {

// Packs width grey dots into (width + 7) / 8 bytes. A dot is white above 0x7F; bits past the width
// in the last byte are white.
void Pack(const uchar* grey, int width, uchar* out);

constexpr std::array<uchar, 256> MakeReverseTable()
{
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v)
    {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v & (1 << bit))
                r |= 0x80 >> bit;
        table[size_t(v)] = uchar(r);
    }
    return table;
}

// Each byte with its bits in reverse order.
inline constexpr std::array<uchar, 256> kReverse = MakeReverseTable();

inline uchar ReverseBits(uchar value) { return kReverse[value]; }

} // namespace greyrows
