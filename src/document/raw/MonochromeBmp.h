// SPDX-License-Identifier: Apache-2.0
#pragma once
// The layout of a one-bit BMP file as the program writes it: a 62-byte header (file header,
// 40-byte information header, black then white in the colour table), then the rows bottom row
// first, each padded to 4 bytes.

#include <QByteArray>

namespace monobmp {

constexpr int kHeaderSize = 62;

// Bytes of one row in the file.
inline int FileRowBytes(int width) { return width > 0 ? ((width + 31) / 32) * 4 : 0; }

// The header of a width x height picture.
QByteArray Header(int width, int height);

} // namespace monobmp
