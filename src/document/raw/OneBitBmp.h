// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dots of a one-bit BMP in its plainest form, read straight into a packed canvas on Qt Core
// alone, for the command line's front. Any other BMP is left to the picture readers.

#include "libs/buffer/BufferUC.h"
#include <QByteArray>
#include <optional>

namespace onebitbmp {

struct Canvas {
    int width = 0, height = 0;
    CBufferUC rows; // raster::Capture's layout: top row first
};

// The file's dots as raster::Capture takes a one-bit picture, each colour entry black or white as
// a monochrome bitmap takes it (by its luminance). Nothing unless the file passes
// bmpfile::ReadBmpFields and is uncompressed, one bit a dot, with a 40-byte information header, a
// colour table of two entries and its rows after the table.
std::optional<Canvas> Read(const QByteArray& file);

} // namespace onebitbmp
