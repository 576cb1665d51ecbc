// SPDX-License-Identifier: Apache-2.0
#pragma once
// How large a picture the program reads. Any picture opened becomes a logo of its own size, so the
// dot bound is a logo's; the file bound keeps a damaged or hostile file from being read whole.

#include <QtGlobal>

namespace picturelimits {

// Dots of a whole logo (2048 x 2048: 512 KiB of printer data).
constexpr qint64 kMaxDots = 2048LL * 2048LL;
// A side beyond this is a damaged header, whatever the other side.
constexpr int kMaxSide = 32768;
// A picture within the dot bound is far smaller, even as an uncompressed 32-bit BMP (16 MiB) or a
// text PPM.
constexpr qint64 kMaxFileBytes = 64LL << 20;

} // namespace picturelimits
