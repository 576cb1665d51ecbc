// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fitting a picture into a new size, as the editor does when a logo goes to a printer with
// another logo size. Works on drawing surfaces only.

#include "framework/Gdi.h"

namespace refit {

enum Placement { kCenter = 1, kLeft = 2, kStretch = 3, kTile = 4, kResize = 5 };

// The size a picture of oldSize takes inside newSize with its proportions kept: one side fills its
// new side, the other is scaled by the same ratio (integer arithmetic, at least one dot).
CSize ProportionalSize(CSize oldSize, CSize newSize);

// Draws the oldSize picture of source into target (newSize, already white) by the placement;
// dots the placement does not cover stay white. An unknown placement draws nothing.
void Compose(CDC& source, CSize oldSize, CDC& target, CSize newSize, int placement);

// Makes picture at newSize in source's format, selected into composer, white, with the oldSize
// picture of source composed into it by the placement. False when the picture cannot be made.
bool ComposeNew(CDC& source, CSize oldSize, CSize newSize, int placement, CBitmap& picture, CDC& composer);

} // namespace refit
