// SPDX-License-Identifier: Apache-2.0
#pragma once
// The raster command on Qt Core alone: the options, the printer file, the header template, the
// printer data and its transfer or store command. How the logo is read is the caller's: the whole
// command line decodes any picture, the front reads a one-bit BMP itself and hands on the rest.

#include "Streams.h"
#include "libs/buffer/BufferUC.h"
#include <QStringList>
#include <functional>

namespace cli {

// What a logo reader (and RunRaster, from it) returns when it leaves the call to the whole command
// line: nothing has been read from standard input and nothing written.
constexpr int kHandOn = -1;

struct RasterLogo {
    int width = 0, height = 0;
    CBufferUC rows; // packed one-bit rows, raster::Capture's layout
};
// 0 with the logo's canvas; otherwise the exit status, its message written, or kHandOn.
using RasterLogoReader = std::function<int(const Streams& s, const QString& path, RasterLogo& logo)>;

// args after "raster". The exit status, or kHandOn when the reader handed the call on.
int RunRaster(const Streams& s, const QStringList& args, const RasterLogoReader& readLogo);

} // namespace cli
