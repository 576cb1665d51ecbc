#include "PswSlotFile.h"

#include "BmpFile.h"
#include "base/LocalFile.h"
#include "RasterCanvas.h"
#include "framework/Gdi.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace pswslot {

namespace {

constexpr int kBmpHeader = 62;

QRgb TableColor(const BYTE* header, int at)
{
    return qRgb(header[at + 2], header[at + 1], header[at]);
}

} // namespace

Status ReadSlot(const QString& path, qint64 offset, DWORD length, CBufferUC& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::CannotOpen;
    if (offset < 0 || offset + qint64(length) > file.size())
        return Status::OutOfBounds;
    if (!file.seek(offset))
        return Status::ShortRead;
    const QByteArray read = file.read(qint64(length));
    if (read.size() != qsizetype(length))
        return Status::ShortRead;
    bytes = CBufferUC(reinterpret_cast<const BYTE*>(read.constData()), length);
    return Status::Ok;
}

Status RewriteSlot(const QString& path, qint64 offset, const CBufferUC& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::CannotOpen;
    const qint64 size = file.size();
    if (offset < 0 || offset + qint64(bytes.GetSize()) > size)
        return Status::OutOfBounds;
    if (size > kMaxFileBytes)
        return Status::TooLarge;
    // Replacing the file would also replace one the user may not write to.
    if (!QFileInfo(path).isWritable())
        return Status::CannotWrite;
    QByteArray whole;
    const localfile::Read read = localfile::ReadAtMost(file, kMaxFileBytes, whole);
    file.close();
    if (read == localfile::Read::TooLarge)
        return Status::TooLarge;
    if (read != localfile::Read::Ok || whole.size() != size)
        return Status::ShortRead;
    std::copy_n(bytes.GetpBuf(), bytes.GetSize(), whole.begin() + offset);
    return bmpfile::WriteFileAtomically(path, whole) ? Status::Ok : Status::CannotWrite;
}

void SwapBytePairs(CBufferUC& buffer)
{
    BYTE* p = buffer.GetpBuf();
    for (DWORD i = 0; i + 1 < buffer.GetSize(); i += 2)
        std::swap(p[i], p[i + 1]);
}

bool DrawSlot(QImage& surface, const CBufferUC& data, int width, int height, bool bitmapForm, bool monochrome)
{
    const int rowBytes = width / 8;
    const DWORD rowsSize = DWORD(rowBytes) * DWORD(std::max(height, 0));
    const DWORD needed = rowsSize + (bitmapForm ? kBmpHeader : 0);
    if (width <= 0 || height <= 0 || data.GetSize() < needed)
        return false;
    QRgb colors[2] = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    CBufferUC rows;
    if (bitmapForm)
    {
        colors[0] = TableColor(data.GetpBuf(), 54);
        colors[1] = TableColor(data.GetpBuf(), 58);
        rows = raster::BottomUp(CBufferUC(data.GetpBuf() + kBmpHeader, rowsSize), rowBytes * 8, height);
    }
    else
    {
        rows = CBufferUC(data.GetpBuf(), rowsSize);
    }
    if (monochrome)
        for (QRgb& c : colors)
            c = gdi::ToQRgb(gdi::ToMonochrome(gdi::FromQRgb(c)));
    const int h = std::min(height, surface.height());
    const int w = std::min(rowBytes * 8, surface.width());
    const BYTE* src = rows.GetpBuf();
    for (int y = 0; y < h; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
        const BYTE* row = src + size_t(y) * size_t(rowBytes);
        for (int x = 0; x < w; ++x)
            line[x] = colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
    }
    return true;
}

} // namespace pswslot
