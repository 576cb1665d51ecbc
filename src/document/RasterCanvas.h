// SPDX-License-Identifier: Apache-2.0
#pragma once
// A picture's dots taken into a packed one-bit canvas (document/raw/PackedCanvas.h, which holds what
// is done with a canvas after).

#include "document/raw/PackedCanvas.h"
#include <QImage>

namespace raster {

// A dot is white when its colour, as the 32-bit value 0x00BBGGRR, is above 0x7F7F7F.
inline bool IsWhite(QRgb rgb)
{
    const quint32 colorref = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    return colorref > 0x7F7F7Fu;
}

// The top-left width x height dots of the surface; dots outside the surface read as white.
CBufferUC Capture(const QImage& surface, int width, int height);

} // namespace raster
