// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the logo windows go in the main window's work area: the size of a window that shows its
// logo whole where it fits and with scroll bars where it does not, and the places Cascade and Tile
// give a set of windows. Plain arithmetic on sizes, so that it is tested without windows.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace winlayout {

// The outer size of a window whose view shows content (its picture with the view's own border)
// and which adds decoration (title bar and borders) around the view, inside room. Exactly
// content + decoration where that fits; otherwise cut to room, the cut direction's scroll bar
// (scrollBar thick) taking its place from the other direction, which grows by it where room allows.
QSize FitSize(QSize content, QSize decoration, int scrollBar, QSize room);

// position moved the least so that a window of size lies inside area; a window larger than the
// area in a direction starts at the area's edge there.
QPoint KeepInside(QPoint position, QSize size, QRect area);

// Cascade: the place of each of count windows and the room it may take (up to the area's bottom
// right corner). Window i lies step further right and down than window i-1, so that every title
// bar stays in sight when step is a title bar's height. Once the room left is smaller than
// minimum, the next window starts again at the top-left corner.
std::vector<QRect> Cascade(int count, QSize area, QPoint step, QSize minimum);

// Tile: count windows in a grid that fills area, as square as it goes (columns = ceil(sqrt(n))),
// rows from the top; the last row's windows share its whole width.
std::vector<QRect> Tile(int count, QSize area);

} // namespace winlayout
