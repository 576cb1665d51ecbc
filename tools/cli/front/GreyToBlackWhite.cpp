// SPDX-License-Identifier: Apache-2.0
#include "GreyToBlackWhite.h"

#include "ExitCodes.h"
#include "GreyPgm.h"
#include "OutputFile.h"
#include "document/raw/ErrorDiffusion.h"
#include "document/raw/GreyRows.h"
#include "base/LocalFile.h"
#include "document/raw/MonochromeBmp.h"
#include "document/raw/PictureLimits.h"
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Rows read at once: enough to keep read(2) calls few, small enough to stay in the cache.
constexpr qint64 kBandBytes = 256 * 1024;
// The header is read in this much; a header with longer comments is left to the picture readers.
constexpr int kHeaderBytes = 4096;
// Sides the picture readers take without question.
constexpr int kMaxSide = 16384;

// Reads exactly length bytes; false at the end of the file or on an error.
bool ReadFully(int fd, char* into, qint64 length)
{
    while (length > 0)
    {
        const ssize_t n = ::read(fd, into, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        length -= n;
    }
    return true;
}

// The whole BMP of the picture, or nothing when the file is not a grey PGM of the form taken here.
std::optional<QByteArray> Convert(QFile& file, int threshold)
{
    const int fd = file.handle();
    const qint64 fileBytes = file.size();
    if (fd < 0 || fileBytes > picturelimits::kMaxFileBytes)
        return std::nullopt;
    QByteArray start(int(std::min<qint64>(fileBytes, kHeaderBytes)), '\0');
    if (!ReadFully(fd, start.data(), start.size()))
        return std::nullopt;
    const std::optional<greypgm::Header> header = greypgm::ReadHeader(start);
    if (!header || header->maxValue != 255)
        return std::nullopt;
    const int w = header->width, h = header->height;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || qint64(w) * h > picturelimits::kMaxDots
        || header->dataOffset + qint64(w) * h > fileBytes)
        return std::nullopt;

    const int fileRow = monobmp::FileRowBytes(w);
    const int packed = (w + 7) / 8;
    const uchar lastMask = (w % 8) ? uchar(0xFF << (8 - w % 8)) : uchar(0xFF);
    QByteArray bmp = monobmp::Header(w, h);
    bmp.append(QByteArray(qsizetype(fileRow) * h, '\0'));
    uchar* rows = reinterpret_cast<uchar*>(bmp.data()) + monobmp::kHeaderSize;

    const int bandRows = int(std::clamp<qint64>(kBandBytes / w, 1, h));
    QByteArray band(qsizetype(bandRows) * w, '\0');
    // The bytes read with the header are the band's beginning.
    const QByteArray first = start.mid(header->dataOffset);
    blackwhite::ErrorDiffusion diffusion(w, threshold);
    for (int top = 0; top < h; top += bandRows)
    {
        const int count = std::min(bandRows, h - top);
        const qint64 need = qint64(count) * w;
        qint64 have = 0;
        if (top == 0)
        {
            have = std::min<qint64>(first.size(), need);
            std::memcpy(band.data(), first.constData(), size_t(have));
        }
        if (!ReadFully(fd, band.data() + have, need - have))
            return std::nullopt;
        for (int i = 0; i < count; ++i)
        {
            uchar* grey = reinterpret_cast<uchar*>(band.data()) + qsizetype(i) * w;
            diffusion.GreyRow(grey);
            // The file holds the bottom row first.
            uchar* out = rows + qsizetype(h - 1 - (top + i)) * fileRow;
            greyrows::Pack(grey, w, out);
            out[packed - 1] &= lastMask;
        }
    }
    return bmp;
}

} // namespace

std::optional<GreyCall> ParseGreyCall(int argc, char** argv)
{
    GreyCall call;
    QStringList positional;
    for (int i = 2; i < argc; ++i)
    {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "--threshold" && i + 1 < argc)
        {
            bool ok = false;
            call.threshold = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || call.threshold < 0 || call.threshold > 255)
                return std::nullopt;
        }
        else if (a.startsWith("-") && a != "-")
            return std::nullopt;
        else
            positional << a;
    }
    // Standard input is read by the whole command line.
    if (positional.size() != 2 || positional[0] == "-")
        return std::nullopt;
    call.input = positional[0];
    call.output = positional[1];
    return call;
}

std::optional<int> RunGreyToBlackWhite(int argc, char** argv)
{
    const std::optional<GreyCall> call = ParseGreyCall(argc, argv);
    if (!call)
        return std::nullopt;
    if (!localfile::WhyNotARegularFile(call->input).isEmpty())
        return std::nullopt;
    const bool toStandardOutput = call->output.isEmpty() || call->output == "-";
    if (toStandardOutput ? isatty(STDOUT_FILENO) != 0 : localfile::SameFile(call->output, call->input))
        return std::nullopt;
    QFile file;
    if (!localfile::OpenForReading(file, call->input))
        return std::nullopt;
    const std::optional<QByteArray> bmp = Convert(file, call->threshold);
    if (!bmp)
        return std::nullopt;
    file.close();
    return cli::WriteOutput(call->output, *bmp, stdout, stderr);
}
