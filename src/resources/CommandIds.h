// SPDX-License-Identifier: Apache-2.0
#pragma once
// Command identifiers, frame resources and status-bar panes: the numbers the program's menus,
// accelerators, toolbars and handlers share.

#include "framework/Types.h"

namespace cmd {
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_EMBLAZTYPE = 129;

// The framework's commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
// The recent-file commands are consecutive, so entry n is ID_FILE_MRU_FILE1 + n - 1: the fourth is
// 57616 + 3 = 57619.
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_PASTE_SPECIAL = 57639;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The program's commands.
constexpr UINT ID_TOOL_ERASER = 32772;
constexpr UINT ID_TOOL_PEN = 32773;
constexpr UINT ID_TOOL_SELECT_AREA = 32774;
constexpr UINT ID_TOOL_BRUSH = 32775;
constexpr UINT ID_TOOL_FILL = 32776;
constexpr UINT ID_TOOL_LINE = 32777;
constexpr UINT ID_TOOL_RECTANGLE = 32778;
constexpr UINT ID_TOOL_POINTER = 32779;
constexpr UINT ID_CLEAR_ALL_PIXELS = 32781;
constexpr UINT ID_SELECT_ALL_PIXELS = 32782;
constexpr UINT ID_REFRESH_VIEW = 32783;
constexpr UINT ID_HTML_HELP = 32784;
constexpr UINT ID_PROGRAM_LOGO = 32789;
constexpr UINT ID_TEST_LOGO = 32790;
constexpr UINT ID_CONNECT_PRINTER = 32791;
constexpr UINT ID_CHANGE_COM_PORT = 32792;
constexpr UINT ID_REVERSE_IMAGE = 32793;
constexpr UINT ID_REVERSE_ROW = 32795;
constexpr UINT ID_REVERSE_COLOR = 32797;
constexpr UINT ID_PRINT_LOGO = 32799;
constexpr UINT ID_THIN_FRAME = 32812;
constexpr UINT ID_BOLD_FRAME = 32813;
constexpr UINT ID_DOUBLE_FRAME = 32814;
constexpr UINT ID_WEB_LINK = 32819;
constexpr UINT ID_SAVE_KX_LOG_FILE = 32820;
constexpr UINT ID_LOAD_LOGO_PSW = 32821;
constexpr UINT ID_SAVE_LOGO_PSW = 32822;
constexpr UINT ID_INVERT_PIXELS = 32823;
constexpr UINT ID_FLIP_HORIZONTAL = 32824;
constexpr UINT ID_FLIP_VERTICAL = 32825;
constexpr UINT ID_TO_BLACK_WHITE = 32826;
constexpr UINT ID_UNUSED_ALT_W = 32830;
// View menu: the desktop's key set instead of the program's own (a check mark while it is in force).
constexpr UINT ID_DESKTOP_KEYS = 32840;
constexpr UINT ID_PRINTER_MEMORY = 32841;
constexpr UINT ID_TOOL_TEXT = 61470;
constexpr UINT ID_SELECT_FONT = 61473;
constexpr UINT ID_SHOW_GRID = 61480;
constexpr UINT ID_ZOOM_LARGE = 61485;
constexpr UINT ID_ZOOM_NORMAL = 61486;
constexpr UINT ID_ZOOM_CUSTOM = 61487;
constexpr UINT ID_TOOL_ELLIPSE = 61491;
// Pen sizes of the context menu: 2, 3, 5 and 7 dots, then the size dialog.
constexpr UINT ID_PEN_SIZE_2 = 61475;
constexpr UINT ID_PEN_SIZE_3 = 61476;
// The dot count can't be computed from the identifier: 61476 means 3 dots but 61477 means 5, so
// each size needs its own mapping.
constexpr UINT ID_PEN_SIZE_5 = 61477;
constexpr UINT ID_PEN_SIZE_7 = 61478;
constexpr UINT ID_PEN_SIZE_USER = 61479;
// The twelve fill patterns, in palette order (pattern n is ID_PATTERN_FIRST + n - 1).
constexpr UINT ID_PATTERN_FIRST = 61494;
// Inclusive end of the range: pattern 12 is 61494 + 12 - 1 = 61505.
constexpr UINT ID_PATTERN_LAST = 61505;

// Palettes (their control ids are also the commands that show and hide them).
constexpr UINT ID_PALETTE_DRAW = 101;
constexpr UINT ID_PALETTE_ACTIONS = 102;
constexpr UINT ID_PALETTE_IMAGE_OPTIONS = 103;
constexpr UINT ID_PALETTE_FRAMES = 104;
// Numbered apart from the other four palettes and directly below ID_PATTERN_FIRST, so a loop from
// 101 to 104 leaves it out.
constexpr UINT ID_PALETTE_PATTERN = 61493;

// Status-bar panes.
constexpr UINT ID_INDICATOR_PRINTER = 61462;
constexpr UINT ID_INDICATOR_PORT = 61463;
constexpr UINT ID_INDICATOR_POSITION = 6565;
constexpr UINT ID_INDICATOR_SIZE = 6566;
constexpr UINT ID_INDICATOR_TOOL = 6567;
// The send options that the view does not show.
constexpr UINT ID_INDICATOR_OPTIONS = 6568;
} // namespace cmd
