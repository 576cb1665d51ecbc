// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's cursors by resource number: our own 32 x 32 pictures with the program's hot spots.

#include "framework/Types.h"
#include <QCursor>
#include <QPoint>

namespace res {
constexpr UINT IDC_POINTER = 137;   // arrow
constexpr UINT IDC_PENCIL = 7013;   // pencil, hot spot at the tip
constexpr UINT IDC_BRUSH = 7014;    // brush
constexpr UINT IDC_ERASER = 132;    // eraser block
constexpr UINT IDC_MAGNIFY = 156;   // magnifier
constexpr UINT IDC_CROSS = 7012;    // thin cross
constexpr UINT IDC_FILL = 164;      // paint pot

// The hot spot of a cursor resource; (0, 0) for an unknown number.
QPoint CursorHotSpot(UINT id);
// The cursor of a resource number; the arrow for an unknown number. Pictures are made once.
QCursor LoadCursorResource(UINT id);
} // namespace res
