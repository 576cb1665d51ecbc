// SPDX-License-Identifier: Apache-2.0
#include "FullProgram.h"
#include "GreyToBlackWhite.h"
#include "OneBitRaster.h"
#include "StandardStreams.h"

#include "ProgramVersion.h"

#include <cstdio>
#include <cstring>

// emblazer-cli as a user runs it. The commands run on the editor's own code, whose libraries
// (widgets, printing, the window system) take longer to load than a grey picture takes to convert
// or a one-bit logo to make into printer data; so this program, on Qt Core alone, converts a grey
// PGM and rasters a one-bit BMP itself and hands every other call to the whole command line.
int main(int argc, char** argv)
{
    cli::ReserveStandardStreams();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return std::fputs("emblazer-cli " EMBLAZER_VERSION "\n", stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    if (argc > 1 && std::strcmp(argv[1], "tobw") == 0)
        if (const std::optional<int> status = RunGreyToBlackWhite(argc, argv))
            return *status;
    if (argc > 1 && std::strcmp(argv[1], "raster") == 0)
        if (const std::optional<int> status = RunOneBitRaster(argc, argv))
            return *status;
    return RunFullProgram(argv);
}
