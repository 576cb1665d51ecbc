// SPDX-License-Identifier: Apache-2.0
#pragma once
// The twelve 8 x 8 fill patterns: rows top to bottom, the most significant bit is the leftmost
// dot, bit 0 paints a black dot and bit 1 a white one.

#include "framework/Types.h"
#include <array>

namespace res {

struct FillPattern {
    UINT command;
    const char* name; // also the status text
    UINT bitmap;
    std::array<BYTE, 8> rows;
};

// Pattern n (1 to 12) is FillPatterns()[n - 1].
const std::array<FillPattern, 12>& FillPatterns();

} // namespace res
