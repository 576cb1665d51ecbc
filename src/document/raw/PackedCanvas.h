// SPDX-License-Identifier: Apache-2.0
#pragma once
// Packed one-bit canvases: rows top to bottom, (width + 7) / 8 bytes each with no padding between
// rows, the leftmost dot in the most significant bit, bit 1 white. Dots past the width in the last
// byte of a row are white. None of these functions needs a picture, a document or a window.

#include "libs/buffer/BufferUC.h"

namespace raster {

inline int RowBytes(int width) { return width > 0 ? (width + 7) / 8 : 0; }
inline DWORD CanvasSize(int width, int height) { return width > 0 && height > 0 ? DWORD(RowBytes(width)) * DWORD(height) : 0; }

// One row of a one-bit picture (first dot in the high bit) into a canvas row: the first readable
// dots of src, each white when its colour entry (0 or 1) is white; the rest of the last byte white.
void PackOneBitRow(const BYTE* src, int readable, bool white0, bool white1, BYTE* dst);

// Centres a canvas in a larger or smaller one filled white: vertically by whole rows
// ((toHeight - height) / 2), horizontally by whole bytes ((toWidth - width) / 16); what falls outside
// is dropped. A canvas already of the target size comes back unchanged.
CBufferUC Fit(const CBufferUC& canvas, int width, int height, int toWidth, int toHeight);

enum class Frame { Thin, Bold, Double };
// Dots a frame needs around the logo in each direction.
int FrameMargin(Frame frame);
// Draws the frame along the edges of a width x height canvas in place.
void DrawFrame(CBufferUC& canvas, int width, int height, Frame frame);

// Exchanges row i with row height - 1 - i.
void ReverseRows(CBufferUC& canvas, int width, int height);
// Mirrors every row left to right.
void MirrorRows(CBufferUC& canvas, int width, int height);
// A copy with the rows in reverse order; bytes past the last whole row are kept at the end.
CBufferUC BottomUp(const CBufferUC& canvas, int width, int height);

BYTE ReverseBits(BYTE value);

// Writes the sizes of a 1-bit image of width x height dots with imageBytes of pixel rows into a
// bitmap header of at least 62 bytes: file size at 2, width at 18, height at 22, image size at 34.
void PatchHeaderSizes(CBufferUC& header, int width, int height, DWORD imageBytes);

} // namespace raster
