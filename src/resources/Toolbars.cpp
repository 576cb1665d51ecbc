// SPDX-License-Identifier: Apache-2.0
#include "Toolbars.h"
#include "CommandIds.h"

using namespace cmd;

namespace res {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid and each call hands out the same vector. Separators are elements too, so an index
// counts them: ID_EDIT_CUT is at index 4.
const std::vector<UINT>& MainToolbarButtons()
{
    static const std::vector<UINT> buttons = {
        ID_FILE_NEW,     ID_FILE_OPEN,   ID_FILE_SAVE,       kToolbarSeparator,  ID_EDIT_CUT,
        ID_EDIT_COPY,    ID_EDIT_PASTE,  ID_EDIT_PASTE_SPECIAL, ID_TO_BLACK_WHITE, kToolbarSeparator,
        ID_EDIT_UNDO,    kToolbarSeparator, ID_CONNECT_PRINTER, kToolbarSeparator, ID_TEST_LOGO,
        ID_PROGRAM_LOGO, ID_PRINT_LOGO,  kToolbarSeparator,  ID_CHANGE_COM_PORT, kToolbarSeparator,
        ID_FILE_PRINT,   kToolbarSeparator, ID_APP_ABOUT,    kToolbarSeparator,  ID_WEB_LINK,
    };
    return buttons;
}

// Built once like the main toolbar list. FindPalette returns pointers into this vector, which hold
// because it is const and never resized.
const std::vector<PaletteResource>& Palettes()
{
    static const std::vector<PaletteResource> palettes = {
        {ID_PALETTE_DRAW,
         "Draw",
         148,
         149,
         {ID_TOOL_ERASER, ID_TOOL_PEN, ID_TOOL_SELECT_AREA, ID_TOOL_BRUSH, ID_TOOL_POINTER, ID_TOOL_TEXT,
          ID_ZOOM_LARGE, ID_ZOOM_NORMAL, ID_TOOL_FILL, ID_TOOL_LINE, ID_TOOL_RECTANGLE, ID_TOOL_ELLIPSE}},
        {ID_PALETTE_ACTIONS, "Actions", 155, 157, {ID_SELECT_ALL_PIXELS, ID_REFRESH_VIEW, ID_CLEAR_ALL_PIXELS}},
        {ID_PALETTE_IMAGE_OPTIONS, "Image Options", 144, 145, {ID_REVERSE_IMAGE, ID_REVERSE_ROW, ID_REVERSE_COLOR}},
        {ID_PALETTE_FRAMES, "Frames", 153, 154, {ID_THIN_FRAME, ID_BOLD_FRAME, ID_DOUBLE_FRAME}},
        {ID_PALETTE_PATTERN, "Pattern", 179, 180, [] {
             // Runs once, while the list is initialised. Both ends are included, so every value
             // from ID_PATTERN_FIRST to ID_PATTERN_LAST becomes a button.
             std::vector<UINT> ids;
             for (UINT id = ID_PATTERN_FIRST; id <= ID_PATTERN_LAST; ++id)
                 ids.push_back(id);
             return ids;
         }()},
    };
    return palettes;
}

// The result points into the static list, so the caller must not delete it; an unknown id gives
// null.
const PaletteResource* FindPalette(UINT id)
{
    for (const PaletteResource& p : Palettes())
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace res
