// SPDX-License-Identifier: Apache-2.0
#pragma once
// The toolbar resources: the main toolbar (128, 16 x 16 pictures) and the five tool palettes
// (16 x 15 pictures), each palette with a coloured and a plain bitmap strip.

#include "framework/Types.h"
#include <vector>

namespace res {

constexpr UINT kToolbarSeparator = 0;

// Main toolbar 128: command ids in order, kToolbarSeparator between groups.
const std::vector<UINT>& MainToolbarButtons();

struct PaletteResource {
    UINT id;           // control id, also the command that shows and hides the palette
    const char* title; // shown while the palette floats
    UINT colourBitmap;
    UINT plainBitmap;
    std::vector<UINT> buttons; // command ids, in order
};

// Draw, Actions, Image Options, Frames, Pattern: the order in which the frame creates them.
const std::vector<PaletteResource>& Palettes();
const PaletteResource* FindPalette(UINT id);

} // namespace res
