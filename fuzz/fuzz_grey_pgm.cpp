// SPDX-License-Identifier: Apache-2.0
// The command line's own reading of grey PGM headers against the picture readers: every picture it
// takes itself must decode there to the same size and the very same dots, since the two roads must
// give one result.

#include "FuzzSeeds.h"
#include "document/BmpFile.h"
#include "front/GreyPgm.h"
#include <cstdint>
#include <cstring>

namespace {

std::vector<QByteArray> Seeds()
{
    QByteArray dots;
    for (int i = 0; i < 21 * 7; ++i)
        dots += char(i * 37);
    return {QByteArray("P5\n21 7\n255\n") + dots, QByteArray("P5 # a\n21\t7\r\n255\r") + dots + "tail",
            QByteArray("P5\n3 1\n100\n\x01\x02\x03"), QByteArray("P2\n2 1\n255\n0 255\n")};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<greypgm::Header> header = greypgm::ReadHeader(file);
    if (!header || header->maxValue != 255 || header->width < 1 || header->height < 1 || header->width > 16384
        || header->height > 16384 || qint64(header->width) * header->height > (1 << 20)
        || header->dataOffset + qint64(header->width) * header->height > file.size())
        return 0;
    bmpfile::Picture picture;
    if (bmpfile::DecodePicture(file, picture, true) != bmpfile::Status::Ok)
        __builtin_trap();
    const QImage& image = picture.image;
    if (image.format() != QImage::Format_Grayscale8 || image.width() != header->width || image.height() != header->height)
        __builtin_trap();
    for (int y = 0; y < image.height(); ++y)
        if (std::memcmp(image.constScanLine(y), file.constData() + header->dataOffset + qsizetype(y) * image.width(),
                        size_t(image.width()))
            != 0)
            __builtin_trap();
    return 0;
}
