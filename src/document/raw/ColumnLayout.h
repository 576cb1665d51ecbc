// SPDX-License-Identifier: Apache-2.0
#pragma once
// Packed rows of dots turned into the column layout that some printers store: for each column from
// the left, the column's dots from the top in bands of 8, the top dot of a band in the most
// significant bit.

#include <QByteArray>

namespace columnlayout {

// rows holds height rows of widthBytes bytes each, the leftmost dot in the most significant bit.
// The result has widthBytes * 8 columns of (height + 7) / 8 bytes; the dots below the last row in
// the last band are 0 (not printed).
QByteArray FromRows(const uchar* rows, int widthBytes, int height);

} // namespace columnlayout
