// SPDX-License-Identifier: Apache-2.0
#include "PackedCanvas.h"

#include "GreyRows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace raster {

namespace {

// Works on packed canvases by whole bytes where it can, copying, swapping or filling rows by their
// stride. The functions that change a canvas in place first compare its size with CanvasSize and
// leave it alone when it is too short. No state is kept between calls, so the width and height
// passed must describe the buffer passed with them.
void WriteLe(CBufferUC& buffer, DWORD index, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        buffer.SetByte(BYTE(value >> (8 * i)), index + DWORD(i));
}

} // namespace

BYTE ReverseBits(BYTE value) { return greyrows::ReverseBits(value); }

void PackOneBitRow(const BYTE* src, int readable, bool white0, bool white1, BYTE* dst)
{
    // Each byte is copied, complemented or made all one colour, by what the two colours are: a
    // dot's bit b becomes (b AND white1) OR (NOT b AND white0).
    const BYTE keep = white1 ? 0xFF : 0x00, flip = white0 ? 0xFF : 0x00;
    const int fullBytes = readable / 8, tailBits = readable % 8;
    if (white1 && !white0)
        std::memcpy(dst, src, size_t(fullBytes)); // the usual black-then-white table
    else if (white1 == white0)
        std::memset(dst, keep, size_t(fullBytes));
    else
        for (int b = 0; b < fullBytes; ++b)
            dst[b] = BYTE(~src[b]);
    if (tailBits)
    {
        // With 13 readable dots the tail is 5 and this is 0x07, so the low three bits come out as
        // 1 whatever src holds there.
        const BYTE past = BYTE(0xFF >> tailBits); // dots past the picture are white
        dst[fullBytes] = BYTE(((src[fullBytes] & keep) | (~src[fullBytes] & flip)) | past);
    }
}

CBufferUC Fit(const CBufferUC& canvas, int width, int height, int toWidth, int toHeight)
{
    if (width == toWidth && height == toHeight)
        return canvas;
    CBufferUC out(CanvasSize(toWidth, toHeight), 0xFF);
    if (out.GetSize() == 0)
        return out;
    const int inStride = RowBytes(width);
    const int outStride = RowBytes(toWidth);
    // Division drops the remainder: 5 spare rows put 2 above and 3 below. 20 spare dots give a
    // shift of one byte, so the picture starts at dot 8, not 10.
    const int rowShift = (toHeight - height) / 2;
    const int byteShift = (toWidth - width) / 16;
    const BYTE* src = canvas.GetpBuf();
    BYTE* dst = out.GetpBuf();
    // Source bytes [first, last) land inside the target row.
    const int first = std::max(0, -byteShift);
    // From 120 to 100 dots the shift is -1, so bytes 1 to 13 of a 15-byte row fill the 13 of the
    // target; from 100 to 120 all 13 bytes move one to the right.
    const int last = std::min(inStride, outStride - byteShift);
    if (!src || first >= last)
        return out;
    for (int y = 0; y < height; ++y)
    {
        const int outY = y + rowShift;
        if (outY < 0 || outY >= toHeight)
            continue;
        const size_t from = size_t(y) * size_t(inStride) + size_t(first);
        // A buffer shorter than its stated height ends the copy here, and the rows not reached
        // stay white.
        if (from + size_t(last - first) > canvas.GetSize())
            break;
        std::memcpy(dst + size_t(outY) * size_t(outStride) + size_t(first + byteShift), src + from, size_t(last - first));
    }
    return out;
}

int FrameMargin(Frame frame)
{
    switch (frame)
    {
    case Frame::Thin: return 4;
    case Frame::Bold: return 8;
    case Frame::Double: return 16;
    }
    return 0;
}

void DrawFrame(CBufferUC& canvas, int width, int height, Frame frame)
{
    const int stride = RowBytes(width);
    if (stride == 0 || height <= 0 || canvas.GetSize() < CanvasSize(width, height))
        return;
    BYTE* bytes = canvas.GetpBuf();
    BYTE firstByte = 0, lastByte = 0;
    std::array<int, 8> full{};
    int fullCount = 0;
    switch (frame)
    {
    case Frame::Thin:
        // A 0 bit is black: 0x3F blackens the two leftmost dots of its byte and 0xFC the two
        // rightmost.
        firstByte = 0x3F, lastByte = 0xFC;
        full = {0, 1, height - 2, height - 1};
        fullCount = 4;
        break;
    case Frame::Bold:
        firstByte = 0x0F, lastByte = 0xF0;
        full = {0, 1, 2, 3, height - 4, height - 3, height - 2, height - 1};
        fullCount = 8;
        break;
    case Frame::Double:
        firstByte = 0x3C, lastByte = 0x3C;
        full = {0, 1, 6, 7, height - 8, height - 7, height - 2, height - 1};
        fullCount = 8;
        break;
    }
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = bytes + size_t(y) * size_t(stride);
        row[0] = firstByte;
        row[stride - 1] = lastByte;
    }
    // Drawn after the sides, so that the edge bytes of these rows turn black too. On a low canvas
    // some indices fall outside and are skipped: with a height of 3, height - 4 is -1.
    for (int i = 0; i < fullCount; ++i)
        if (full[size_t(i)] >= 0 && full[size_t(i)] < height)
            std::memset(bytes + size_t(full[size_t(i)]) * size_t(stride), 0x00, size_t(stride));
}

void ReverseRows(CBufferUC& canvas, int width, int height)
{
    const int stride = RowBytes(width);
    if (stride == 0 || height <= 1 || canvas.GetSize() < CanvasSize(width, height))
        return;
    BYTE* bytes = canvas.GetpBuf();
    // An odd height leaves the middle row in place: 5 rows need two swaps.
    for (int i = 0; i < height / 2; ++i)
        std::swap_ranges(bytes + size_t(i) * size_t(stride), bytes + size_t(i + 1) * size_t(stride),
                         bytes + size_t(height - 1 - i) * size_t(stride));
}

void MirrorRows(CBufferUC& canvas, int width, int height)
{
    const int stride = RowBytes(width);
    if (stride == 0 || height <= 0 || canvas.GetSize() < CanvasSize(width, height))
        return;
    // With a width that is not a multiple of 8 the white padding would move to the front: the
    // mirrored row is shifted left by the padding and white fills the end again.
    const int pad = stride * 8 - width;
    BYTE* bytes = canvas.GetpBuf();
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = bytes + size_t(y) * size_t(stride);
        // Reversing the bytes and then the bits inside each one reverses the whole row of dots.
        std::reverse(row, row + stride);
        for (int b = 0; b < stride; ++b)
            row[b] = greyrows::ReverseBits(row[b]);
        if (pad == 0)
            continue;
        for (int b = 0; b < stride; ++b)
        {
            // Going left to right, the next byte is read before its own shift. For 13 dots pad is
            // 3: five bits of this byte move up and three come from the next.
            const BYTE next = b + 1 < stride ? row[b + 1] : BYTE(0xFF);
            row[b] = BYTE((row[b] << pad) | (next >> (8 - pad)));
        }
    }
}

CBufferUC BottomUp(const CBufferUC& canvas, int width, int height)
{
    // Starts as a full copy, so trailing bytes are already in place and an early return gives the
    // canvas unchanged.
    CBufferUC out(canvas);
    const int stride = RowBytes(width);
    if (stride == 0 || height <= 1 || canvas.GetSize() < CanvasSize(width, height))
        return out;
    const BYTE* src = canvas.GetpBuf();
    BYTE* dst = out.GetpBuf();
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + size_t(height - 1 - y) * size_t(stride), src + size_t(y) * size_t(stride), size_t(stride));
    return out;
}

void PatchHeaderSizes(CBufferUC& header, int width, int height, DWORD imageBytes)
{
    if (header.GetSize() < 62)
        return;
    WriteLe(header, 2, imageBytes + 62, 4);
    WriteLe(header, 18, DWORD(width), 4);
    WriteLe(header, 22, DWORD(height), 4);
    WriteLe(header, 34, imageBytes, 4);
}

} // namespace raster
