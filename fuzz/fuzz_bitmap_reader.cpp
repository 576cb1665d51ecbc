// SPDX-License-Identifier: Apache-2.0
// The logo file reader: header checks, decoding, and what the document does with a decoded logo;
// the plain one-bit reader of the command line's front gives the dots the full decode gives.

#include "FuzzSeeds.h"
#include "document/BmpFile.h"
#include "document/RasterCanvas.h"
#include "document/raw/OneBitBmp.h"
#include "framework/Gdi.h"
#include <cstdint>

namespace {

std::vector<QByteArray> Seeds()
{
    QImage picture(21, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 21; ++x)
            picture.setPixel(x, y, qRgb(x * 12, y * 36, (x + y) % 2 ? 255 : 0));
    std::vector<QByteArray> seeds = {bmpfile::EncodeMonochromeBmp(picture), EncodeImage(picture, "bmp")};
    seeds.push_back(EncodeImage(picture.convertToFormat(QImage::Format_Indexed8), "bmp"));
    QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    seeds.push_back(EncodeImage(alpha, "bmp"));
    return seeds;
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    bmpfile::BmpFields fields;
    if (bmpfile::ReadBmpFields(file, fields) != bmpfile::Status::Ok)
        return 0;
    // Large pictures that pass the checks are the image library's to decode; keep the runs short.
    const qint64 height = fields.height < 0 ? -qint64(fields.height) : qint64(fields.height);
    if (qint64(fields.width) * height > (1 << 22))
        return 0;
    const std::optional<onebitbmp::Canvas> plain = onebitbmp::Read(file);
    bmpfile::Picture oneBit;
    if (bmpfile::DecodePicture(file, oneBit, false, true) == bmpfile::Status::Ok && plain)
    {
        // As the whole command line's raster takes a one-bit picture.
        for (int i = 0; i < oneBit.image.colorCount(); ++i)
            oneBit.image.setColor(i, gdi::ToQRgb(gdi::ToMonochrome(gdi::FromQRgb(oneBit.image.color(i)))));
        if (plain->width != oneBit.image.width() || plain->height != oneBit.image.height()
            || plain->rows != raster::Capture(oneBit.image, plain->width, plain->height))
            __builtin_trap();
    }
    else if (plain)
        __builtin_trap();
    bmpfile::Picture picture;
    if (bmpfile::DecodePicture(file, picture) != bmpfile::Status::Ok)
        return 0;
    const int w = picture.image.width(), h = picture.image.height();
    if (w != fields.width || h != height || picture.image.format() != QImage::Format_RGB32)
        __builtin_trap();
    const CBufferUC canvas = raster::Capture(picture.image, w, h);
    const CBufferUC fitted = raster::Fit(canvas, w, h, 64, 32);
    if (fitted.GetSize() != raster::CanvasSize(64, 32) || bmpfile::FileRowsFromCanvas(canvas, w, h).size()
                                                            != qsizetype(bmpfile::FileRowBytes(w)) * h)
        __builtin_trap();
    return 0;
}
