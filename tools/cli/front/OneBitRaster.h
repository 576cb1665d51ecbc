// SPDX-License-Identifier: Apache-2.0
#pragma once
// The raster command on Qt Core alone, for a logo that is a one-bit BMP in its plainest form: the
// whole command's options, printer files, messages and output, the logo read straight into its
// rows. Standard input and every other logo go to the whole command line, which decodes any picture.

#include <optional>

// argv as main() has it, argv[1] being "raster". The exit status once the command is carried out,
// or nothing when the whole command line is to carry it out (nothing has been read from standard
// input or written yet).
std::optional<int> RunOneBitRaster(int argc, char** argv);
