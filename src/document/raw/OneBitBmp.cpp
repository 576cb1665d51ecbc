// SPDX-License-Identifier: Apache-2.0
#include "OneBitBmp.h"

#include "BmpHeader.h"
#include "MonochromeBmp.h"
#include "PackedCanvas.h"

namespace onebitbmp {

namespace {

// Turns the bytes of a BMP file into a packed canvas, or gives nothing when a check fails.
// ReadBmpFields comes first, since the later reads at fixed offsets do no bounds check of their
// own. The two colour entries then decide black or white, and PackOneBitRow converts row after
// row.
constexpr int kInfoSize = 40;
constexpr int kTableAt = 14 + kInfoSize;

quint32 Le32(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
        | quint32(quint8(bytes[at + 3])) << 24;
}

// A colour entry (blue, green, red, unused) as a monochrome bitmap takes it: white from a
// luminance of 128.
bool EntryIsWhite(const QByteArray& bytes, int at)
{
    const int blue = quint8(bytes[at]), green = quint8(bytes[at + 1]), red = quint8(bytes[at + 2]);
    // Pure green gives 255 * 587 / 1000 = 149, white; pure red gives 76, black.
    return (red * 299 + green * 587 + blue * 114) / 1000 >= 128;
}

} // namespace

std::optional<Canvas> Read(const QByteArray& file)
{
    bmpfile::BmpFields fields;
    if (bmpfile::ReadBmpFields(file, fields) != bmpfile::Status::Ok || fields.bitsPerPixel != 1
        || fields.compression != 0 || fields.infoSize != kInfoSize)
        return std::nullopt;
    // Zero here stands for the full table, two entries at one bit a dot.
    const quint32 colours = Le32(file, 46);
    if ((colours != 0 && colours != 2) || fields.dataOffset < quint32(kTableAt + 8))
        return std::nullopt;
    const bool white0 = EntryIsWhite(file, kTableAt), white1 = EntryIsWhite(file, kTableAt + 4);
    const bool topDown = fields.height < 0;
    Canvas canvas;
    canvas.width = fields.width;
    canvas.height = topDown ? -fields.height : fields.height;
    // ReadBmpFields has checked that every row lies inside the file.
    const int fileRow = monobmp::FileRowBytes(canvas.width), stride = raster::RowBytes(canvas.width);
    canvas.rows = CBufferUC(raster::CanvasSize(canvas.width, canvas.height), 0xFF);
    const BYTE* data = reinterpret_cast<const BYTE*>(file.constData()) + fields.dataOffset;
    for (int y = 0; y < canvas.height; ++y)
    {
        // In a bottom-up file of 3 rows, canvas row 0 comes from file row 2.
        const int fileY = topDown ? y : canvas.height - 1 - y;
        // File rows are padded to 4 bytes and canvas rows are not: 10 dots step by 4 and by 2.
        raster::PackOneBitRow(data + qsizetype(fileY) * fileRow, canvas.width, white0, white1,
                              canvas.rows.GetpBuf() + qsizetype(y) * stride);
    }
    return canvas;
}

} // namespace onebitbmp
