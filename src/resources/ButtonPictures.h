// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pictures of the toolbar and palette buttons, drawn as vector pictures in the buttons' own
// grid (16 x 16 for the main toolbar, 16 x 15 for the palettes) so that they stay sharp at any
// screen density. Each picture exists in a coloured and in a plain (black, greys and white) form.

#include "framework/Types.h"
#include <QIcon>
#include <QImage>
#include <QSize>

class QPainter;

namespace res {

enum class PictureStyle { Colour, Plain };

constexpr QSize kToolbarButtonSize(16, 16);
constexpr QSize kPaletteButtonSize(16, 15);

// Paints the picture of a command into the rectangle (0, 0, grid.width(), grid.height()) of the
// painter's current coordinates; the painter's transform chooses the device size. A command
// without a picture of its own paints nothing.
void PaintButtonPicture(QPainter& painter, UINT command, PictureStyle style, QSize grid);

// An icon that paints the picture at whatever size and pixel ratio it is asked for.
QIcon ButtonIcon(UINT command, PictureStyle style, QSize grid);

// A whole bitmap strip, its pictures side by side at scale × their grid, on a transparent
// background: 128 (main toolbar) or one of the palettes' coloured or plain bitmaps. A null image
// for an unknown bitmap.
QImage ButtonStrip(UINT bitmap, int scale = 1);

// The application's icon and the logo document's icon, drawn at any size.
QIcon ApplicationIcon();
QIcon DocumentIcon();
// One of those pictures at size × size pixels.
QImage ApplicationIconImage(int size);
QImage DocumentIconImage(int size);

} // namespace res
