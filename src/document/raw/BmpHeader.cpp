// SPDX-License-Identifier: Apache-2.0
#include "BmpHeader.h"

#include "base/LocalFile.h"
#include <QFile>
#include <algorithm>
#include <climits>

namespace bmpfile {

namespace {

// Checks BMP headers field by field, and makes or recognises the 62-byte one-bit header.
// ReadBmpFields stops at the first failed check, and the order matters: the lengths are tested
// before bytes are indexed, and the dimensions are bounded before the row sizes are multiplied.
// The fields are filled before most checks run, so their values can be relied on only with
// Status::Ok.
quint32 ReadLe(const QByteArray& bytes, int offset, int width)
{
    quint32 value = 0;
    // Starts from the highest byte: 3E 00 00 00 gives 0x3E, which is 62.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

} // namespace

Status ReadBmpFields(const QByteArray& file, BmpFields& fields)
{
    return ReadBmpFields(file, file.size(), fields);
}

Status ReadBmpFields(const QByteArray& file, qint64 size, BmpFields& fields)
{
    // With this and the 54-byte test below, offsets 0 to 53 can be read.
    if (file.size() < std::min<qint64>(size, kBmpFieldBytes))
        return Status::Malformed;
    if (size < 2 || file[0] != 'B' || file[1] != 'M')
        return Status::NotBmp;
    if (size < 54)
        return Status::Malformed;
    fields.dataOffset = ReadLe(file, 10, 4);
    fields.infoSize = ReadLe(file, 14, 4);
    fields.width = qint32(ReadLe(file, 18, 4));
    fields.height = qint32(ReadLe(file, 22, 4));
    const quint32 planes = ReadLe(file, 26, 2);
    fields.bitsPerPixel = quint16(ReadLe(file, 28, 2));
    fields.compression = ReadLe(file, 30, 4);

    // Summed in 64 bits, so an infoSize near 2^32 does not wrap to a small number.
    if (fields.infoSize < 40 || 14 + qint64(fields.infoSize) > size)
        return Status::Malformed;
    if (fields.dataOffset < 14 + fields.infoSize || qint64(fields.dataOffset) >= size)
        return Status::Malformed;
    if (planes != 1)
        return Status::Malformed;
    // A negative height is accepted, but INT32_MIN has no positive counterpart in 32 bits.
    if (fields.width <= 0 || fields.height == 0 || fields.height == INT32_MIN)
        return Status::Malformed;
    const qint64 width = fields.width;
    const qint64 height = fields.height < 0 ? -qint64(fields.height) : qint64(fields.height);
    if (!DimensionsAllowed(width, height))
        return Status::TooLarge;

    const int bpp = fields.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Status::Unsupported;
    if (bpp <= 8)
    {
        // The colour table follows the information header and the dots follow the table: a
        // reader takes the table's entries before the dots, so rows that start inside the table,
        // or a table of more colours than the depth has, leave the last dots unread.
        const quint32 colours = ReadLe(file, 46, 4);
        // A count of 0 means a full table: at one bit with a 40-byte information header, the dots
        // start at 14 + 40 + 4 * 2 = 62 or later.
        if (colours > (1u << bpp)
            || qint64(fields.dataOffset) < 14 + qint64(fields.infoSize) + 4 * qint64(colours ? colours : 1u << bpp))
            return Status::Malformed;
    }
    // Run-length data (1 and 2) passes only at its own depth and with rows from the bottom.
    switch (fields.compression)
    {
    case 0: break;
    case 1: if (bpp != 8 || fields.height < 0) return Status::Unsupported; break;
    case 2: if (bpp != 4 || fields.height < 0) return Status::Unsupported; break;
    case 3: if (bpp != 16 && bpp != 32) return Status::Unsupported; break;
    default: return Status::Unsupported;
    }
    // The length of run-length data does not follow from the dimensions, so only the other two
    // forms are measured.
    if (fields.compression == 0 || fields.compression == 3)
    {
        // Rows are padded to 4 bytes: 100 one-bit dots take (100 + 31) / 32 = 4 units, or 16
        // bytes.
        const qint64 rowBytes = ((width * bpp + 31) / 32) * 4;
        if (rowBytes * height > size - qint64(fields.dataOffset))
            return Status::Malformed;
    }
    return Status::Ok;
}

CBufferUC StandardHeader(int width, int height)
{
    const QByteArray header = monobmp::Header(width, height);
    return CBufferUC(reinterpret_cast<const BYTE*>(header.constData()), DWORD(header.size()));
}

bool IsRegularMonochromeHeader(const CBufferUC& header)
{
    if (header.GetSize() != DWORD(kHeaderSize))
        return false;
    const QByteArray h(reinterpret_cast<const char*>(header.GetpBuf()), kHeaderSize);
    // The mask ignores the fourth byte of each colour entry. Width and height are not compared, so
    // a header of any size can pass.
    return h[0] == 'B' && h[1] == 'M' && ReadLe(h, 10, 4) == quint32(kHeaderSize) && ReadLe(h, 14, 4) == 40
        && ReadLe(h, 26, 2) == 1 && ReadLe(h, 28, 2) == 1 && ReadLe(h, 30, 4) == 0
        && (ReadLe(h, 54, 4) & 0xFFFFFF) == 0 && (ReadLe(h, 58, 4) & 0xFFFFFF) == 0xFFFFFF;
}

bool ReadHeaderTemplate(const QString& path, QByteArray& header, QString& why)
{
    QFile file;
    header.clear();
    if (!localfile::OpenForReading(file, path, &why))
        return false;
    header = file.read(kHeaderSize);
    // On a short read, header keeps the bytes that were there, so callers must go by the result.
    if (header.size() == kHeaderSize)
        return true;
    why = QStringLiteral("%1 holds %2 bytes, a bitmap header %3").arg(path).arg(header.size()).arg(kHeaderSize);
    return false;
}

} // namespace bmpfile
