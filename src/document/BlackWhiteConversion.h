// SPDX-License-Identifier: Apache-2.0
#pragma once
// Conversion of a coloured picture to black and white by Floyd-Steinberg error diffusion.

#include "document/raw/ErrorDiffusion.h"
#include <QImage>

namespace blackwhite {

// Converts the top-left width x height dots of an RGB32, ARGB32 or Grayscale8 image in place, row by row and left
// to right. A dot's lightness (max(R, G, B) + min(R, G, B)) / 2 plus the error carried to it becomes
// white (0xFFFFFF, or 255 in a grey image) above the threshold, else black; the error (v - 255 or v) is spread 7/16 right,
// 5/16 below, 1/16 below right and 3/16 below left, each share truncated toward zero, none past an
// edge. Other formats, and an area larger than the image, are clipped to what the image holds.
void ConvertToBlackWhite(QImage& image, int width, int height, int threshold = kDefaultThreshold);

// How a picture becomes black and white: by error diffusion as above, or dot by dot (white when
// its lightness is above the threshold); then black and white swapped when inverted.
struct Settings {
    int threshold = kDefaultThreshold;
    bool dither = true;
    bool invert = false;
    bool operator==(const Settings&) const = default;
};

// Converts the top-left width x height dots in place by the settings, as ConvertToBlackWhite does.
void Convert(QImage& image, int width, int height, const Settings& settings);

// Whether every dot of the picture is pure black or pure white.
bool IsBlackAndWhite(const QImage& image);

} // namespace blackwhite
