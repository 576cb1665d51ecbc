// SPDX-License-Identifier: Apache-2.0
// The fill of an area of one colour: its scans are loops over rows that -O3 (set in CMake) unrolls
// and schedules further, a few per cent on a dithered picture; the masked fill of a pattern is
// slower so built, and stays in FloodFill.cpp.

#include "FloodFillScan.h"

namespace floodfill {

void FillOneColour(QImage& img, int x, int y, QRgb key, bool surface, QRgb paint)
{
    auto fillSpan = [paint](QRgb* row, int, int left, int right) { FillDots(row + left, right - left + 1, paint); };
    ScanlineFill(img, x, y, ColourTest{key, surface, img.width()}, fillSpan);
}

} // namespace floodfill
