// SPDX-License-Identifier: Apache-2.0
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

// Reads, replaces and draws one slot of a larger file. ReadSlot and RewriteSlot check the byte
// range against the file's size before they read any data, and report a Status with an optional
// reason. DrawSlot brings either form of slot data to rows from the top and paints them dot by
// dot; it does not exchange byte pairs itself, so a caller that needs SwapBytePairs must run it
// first.
constexpr int kBmpHeader = 62;

QRgb TableColor(const BYTE* header, int at)
{
    return qRgb(header[at + 2], header[at + 1], header[at]);
}

} // namespace

Status ReadSlot(const QString& path, qint64 offset, DWORD length, CBufferUC& bytes, QString* why)
{
    QFile file;
    if (!localfile::OpenForReading(file, path, why))
        return Status::CannotOpen;
    // A slot may end exactly at the file's end: offset 100 with length 28 fits a file of 128
    // bytes.
    if (offset < 0 || offset + qint64(length) > file.size())
        return Status::OutOfBounds;
    const QByteArray read = file.seek(offset) ? file.read(qint64(length)) : QByteArray();
    // A failed seek gives an empty array, so it is caught here along with a read that stopped
    // early.
    if (read.size() != qsizetype(length))
    {
        if (why)
            *why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the file ends early");
        return Status::ShortRead;
    }
    bytes = CBufferUC(reinterpret_cast<const BYTE*>(read.constData()), length);
    return Status::Ok;
}

Status RewriteSlot(const QString& path, qint64 offset, const CBufferUC& bytes, QString* why)
{
    const auto fail = [why](Status status, const QString& reason) {
        if (why)
            *why = reason;
        return status;
    };
    QFile file;
    QString reason;
    if (!localfile::OpenForReading(file, path, &reason))
        return fail(Status::CannotOpen, reason);
    const qint64 size = file.size();
    if (offset < 0 || offset + qint64(bytes.GetSize()) > size)
        return Status::OutOfBounds;
    if (size > kMaxFileBytes)
        return fail(Status::TooLarge, QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes));
    // Replacing the file would also replace one the user may not write to.
    if (!QFileInfo(path).isWritable())
        return fail(Status::CannotWrite, QStringLiteral("the file is read-only"));
    QByteArray whole;
    const localfile::Read read = localfile::ReadAtMost(file, kMaxFileBytes, whole, &reason);
    // Closed before the replacement, because Windows can refuse to replace a file that is still
    // open.
    file.close();
    if (read == localfile::Read::TooLarge)
        return fail(Status::TooLarge, QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes));
    // The range was checked against size, so the copy below stays inside whole only if the length
    // read is the same.
    if (read != localfile::Read::Ok || whole.size() != size)
        return fail(Status::ShortRead, read == localfile::Read::Ok ? QStringLiteral("the file changed while it was read") : reason);
    std::copy_n(bytes.GetpBuf(), bytes.GetSize(), whole.begin() + offset);
    return bmpfile::WriteFileAtomically(path, whole, &reason) ? Status::Ok : fail(Status::CannotWrite, reason);
}

void SwapBytePairs(CBufferUC& buffer)
{
    BYTE* p = buffer.GetpBuf();
    // Testing i + 1 keeps the second byte inside the buffer: 5 bytes exchange 0 with 1 and 2 with
    // 3, and byte 4 stays.
    for (DWORD i = 0; i + 1 < buffer.GetSize(); i += 2)
        std::swap(p[i], p[i + 1]);
}

bool DrawSlot(QImage& surface, const CBufferUC& data, int width, int height, bool bitmapForm, bool monochrome)
{
    // Only whole bytes count: a width of 20 gives 2 bytes, so 16 dots are drawn and the last 4
    // columns keep what the surface held.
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
        // Turned to start from the top, so that one loop below serves both forms.
        rows = raster::BottomUp(CBufferUC(data.GetpBuf() + kBmpHeader, rowsSize), rowBytes * 8, height);
    }
    else
    {
        rows = CBufferUC(data.GetpBuf(), rowsSize);
    }
    if (monochrome)
        for (QRgb& c : colors)
            c = gdi::MonochromeDot(c);
    const int h = std::min(height, surface.height());
    const int w = std::min(rowBytes * 8, surface.width());
    const BYTE* src = rows.GetpBuf();
    for (int y = 0; y < h; ++y)
    {
        // The surface must have 32-bit dots, since each one is written as a QRgb.
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
        const BYTE* row = src + size_t(y) * size_t(rowBytes);
        // The leftmost dot is the high bit: dot 10 is bit 5 of byte 1.
        for (int x = 0; x < w; ++x)
            line[x] = colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
    }
    return true;
}

} // namespace pswslot
