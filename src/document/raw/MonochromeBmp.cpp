// SPDX-License-Identifier: Apache-2.0
#include "MonochromeBmp.h"

namespace monobmp {

namespace {

// Builds the header of a one-bit BMP from zeros, storing the non-zero fields low byte first.
void PutLe(QByteArray& bytes, int offset, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char(quint8(value >> (8 * i)));
}

} // namespace

QByteArray Header(int width, int height)
{
    QByteArray header(kHeaderSize, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // Ten dots take a 4-byte row, so 5 rows make 20 image bytes and an 82-byte file; a zero or
    // negative height counts as no rows.
    const quint32 image = quint32(FileRowBytes(width)) * quint32(height > 0 ? height : 0);
    PutLe(header, 2, image + kHeaderSize, 4);
    PutLe(header, 10, kHeaderSize, 4);
    PutLe(header, 14, 40, 4);
    PutLe(header, 18, quint32(width), 4);
    PutLe(header, 22, quint32(height), 4);
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, 1, 2);
    PutLe(header, 34, image, 4);
    PutLe(header, 46, 2, 4);
    PutLe(header, 58, 0x00FFFFFF, 4);
    return header;
}

} // namespace monobmp
