// SPDX-License-Identifier: Apache-2.0
#include "OneBitRaster.h"

#include "InputChecks.h"
#include "RasterCommand.h"
#include "StandardStreams.h"
#include "base/LocalFile.h"
#include "document/raw/OneBitBmp.h"
#include "document/raw/PictureLimits.h"
#include <QFile>
#include <clocale>

namespace {

// Runs the shared raster command with a logo reader that takes plain one-bit BMP files. The reader
// answers kHandOn for whatever it does not take, and RunOneBitRaster turns that status into an
// empty result for its caller; other statuses go through FinishOutput.
int ReadOneBitLogo(const cli::Streams&, const QString& path, cli::RasterLogo& logo)
{
    // Tested before any reading, because bytes taken from standard input would be lost to the
    // program that carries on.
    if (cli::IsStandardInput(path))
        return cli::kHandOn;
    QFile file;
    QByteArray bytes;
    if (!localfile::OpenForReading(file, path)
        || localfile::ReadAtMost(file, picturelimits::kMaxFileBytes, bytes) != localfile::Read::Ok)
        return cli::kHandOn;
    std::optional<onebitbmp::Canvas> canvas = onebitbmp::Read(bytes);
    if (!canvas)
        return cli::kHandOn;
    logo.width = canvas->width;
    logo.height = canvas->height;
    logo.rows = std::move(canvas->rows);
    return 0;
}

} // namespace

std::optional<int> RunOneBitRaster(int argc, char** argv)
{
    // The whole command line's application object takes the user's locale: system messages
    // (a write that failed) come in the same words.
    std::setlocale(LC_ALL, "");
    QStringList args;
    // Entries 0 and 1 are the program and the command name, so the command's own arguments start
    // at 2.
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const cli::Streams s{stdout, stderr};
    const int status = cli::RunRaster(s, args, ReadOneBitLogo);
    if (status == cli::kHandOn)
        return std::nullopt;
    return cli::FinishOutput(s, status);
}
