// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading and rewriting one logo slot of an upgrade file, and the two forms of the slot's data.
// Pure file and byte code: it reports a status and shows nothing.

#include "libs/buffer/BufferUC.h"
#include <QByteArray>
#include <QImage>
#include <QString>

namespace pswslot {

// Upgrade files above this are refused unread by the rewrite (it holds the whole file in memory).
constexpr qint64 kMaxFileBytes = 256LL << 20;

enum class Status { Ok, CannotOpen, ShortRead, OutOfBounds, TooLarge, CannotWrite };

// Reads length bytes at offset; OutOfBounds when they do not lie inside the file. why, when
// given, receives the cause of CannotOpen or ShortRead.
Status ReadSlot(const QString& path, qint64 offset, DWORD length, CBufferUC& bytes, QString* why = nullptr);
// Writes a new copy of the whole file with `bytes` at offset and every other byte as it was, and
// puts it in the file's place in one step: the old file stays whole when anything fails.
// OutOfBounds (nothing written) when the bytes would not lie inside the file. why, when given,
// receives the cause of any other failure ("the folder DIR cannot be written (...)").
Status RewriteSlot(const QString& path, qint64 offset, const CBufferUC& bytes, QString* why = nullptr);

// Exchanges the bytes of every consecutive pair (0 with 1, 2 with 3, ...); an odd last byte stays.
void SwapBytePairs(CBufferUC& buffer);

// Draws a deciphered slot into the top-left width x height dots of the surface.
// Plain form: rows from the top, bit 1 black. Bitmap form: a 62-byte header whose colour table
// (entries at 54 and 58, blue, green, red) colours bit 0 and bit 1, then rows from the bottom;
// the byte pairs must already be exchanged back. A monochrome surface gets each colour as black or
// white by the platform's rule. FALSE when the data is shorter than the form.
bool DrawSlot(QImage& surface, const CBufferUC& data, int width, int height, bool bitmapForm, bool monochrome);

} // namespace pswslot
