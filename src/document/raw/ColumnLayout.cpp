// SPDX-License-Identifier: Apache-2.0
#include "ColumnLayout.h"

namespace columnlayout {

// Turns rows into columns by walking the dots row by row and setting bits in a zeroed result.
QByteArray FromRows(const uchar* rows, int widthBytes, int height)
{
    if (!rows || widthBytes <= 0 || height <= 0)
        return QByteArray();
    const int bands = (height + 7) / 8;
    const int columns = widthBytes * 8;
    QByteArray out(qsizetype(columns) * bands, '\0');
    auto* o = reinterpret_cast<uchar*>(out.data());
    for (int y = 0; y < height; ++y)
    {
        const uchar* row = rows + qsizetype(y) * widthBytes;
        const uchar bit = uchar(0x80 >> (y % 8));
        const int band = y / 8;
        // With 24 rows (3 bands), the dot at x = 2, y = 9 sets 0x40 in byte 2 * 3 + 1 = 7.
        for (int x = 0; x < columns; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                o[qsizetype(x) * bands + band] |= bit;
    }
    return out;
}

} // namespace columnlayout
