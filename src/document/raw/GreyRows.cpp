// SPDX-License-Identifier: Apache-2.0
#include "GreyRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace greyrows {

void Pack(const uchar* grey, int width, uchar* out)
{
    int x = 0;
#if defined(__SSE2__)
    // The top bit of each of sixteen dots at once: bit i of the mask is dot i.
    for (; x + 16 <= width; x += 16)
    {
        const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x)));
        out[x >> 3] = kReverse[size_t(mask & 0xFF)];
        out[(x >> 3) + 1] = kReverse[size_t(mask >> 8)];
    }
#endif
    for (; x + 8 <= width; x += 8)
    {
        uchar byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = uchar((byte << 1) | (grey[x + bit] >> 7));
        out[x >> 3] = byte;
    }
    if (x < width)
    {
        uchar byte = 0xFF;
        for (int bit = 0; x + bit < width; ++bit)
            if (grey[x + bit] <= 0x7F)
                byte &= uchar(~(0x80 >> bit));
        out[x >> 3] = byte;
    }
}

} // namespace greyrows
