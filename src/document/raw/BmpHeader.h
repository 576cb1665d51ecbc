// SPDX-License-Identifier: Apache-2.0
#pragma once
// The header of a BMP file, read and checked field by field against the file's length, and the
// standard header of a one-bit logo. Qt Core alone: the command line's front reads one-bit logos
// with it.

#include "MonochromeBmp.h"
#include "PictureLimits.h"
#include "libs/buffer/BufferUC.h"
#include <QByteArray>
#include <QString>

namespace bmpfile {

// Pictures beyond a logo's dot count are refused before anything is decoded; a side beyond
// kMaxSide is refused as damaged; files above kMaxFileBytes are refused unread.
constexpr int kMaxSide = picturelimits::kMaxSide;
constexpr qint64 kMaxPixels = picturelimits::kMaxDots;
constexpr qint64 kMaxFileBytes = picturelimits::kMaxFileBytes;
constexpr int kHeaderSize = monobmp::kHeaderSize; // file header, information header, two colour entries

// The fields the program reads from a BMP header itself, little-endian.
struct BmpFields {
    quint32 dataOffset = 0;  // at 10
    quint32 infoSize = 0;    // at 14
    qint32 width = 0;        // at 18
    qint32 height = 0;       // at 22, negative for rows stored top-down
    quint16 bitsPerPixel = 0; // at 28
    quint32 compression = 0; // at 30
};

enum class Status { Ok, NotBmp, Malformed, Unsupported, TooLarge, DecodeFailed };

// Checks a BMP header against the file's length: signature, a 40-byte or larger information
// header, a pixel-data offset inside the file, sane dimensions, known depth and compression.
Status ReadBmpFields(const QByteArray& file, BmpFields& fields);
// The same checks on the first kBmpFieldBytes of a file of fileSize bytes (all of it when shorter).
constexpr qint64 kBmpFieldBytes = 54;
Status ReadBmpFields(const QByteArray& head, qint64 fileSize, BmpFields& fields);

// The standard header of a 1-bit image: black first, white second in the colour table.
CBufferUC StandardHeader(int width, int height);
// True when the header is a 62-byte 1-bit uncompressed header with black, white colour entries,
// which the writer can keep as it is.
bool IsRegularMonochromeHeader(const CBufferUC& header);

// The header a template file begins with: true with its first kHeaderSize bytes; false with why
// when it cannot be opened or holds fewer (a logo written with it would not be a bitmap file).
bool ReadHeaderTemplate(const QString& path, QByteArray& header, QString& why);

// Whether a width x height picture is within the sides and dots the program reads.
inline bool DimensionsAllowed(qint64 width, qint64 height)
{
    return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

} // namespace bmpfile
