// SPDX-License-Identifier: Apache-2.0
#pragma once
// The menus of the two frame resources: 128 (the main frame, no document open) and 129 (the
// document frames). Items carry command identifiers; three reserved ids mark a separator, the
// place of the recent-file list and the place of the list of open logo windows.

#include "framework/Types.h"
#include "framework/UserInterface.h"
#include <vector>

namespace res {

constexpr UINT kMenuSeparator = 0;
constexpr UINT kMenuRecentFiles = 1;
constexpr UINT kMenuWindowList = 2;

struct MenuItem {
    const char* text; // null for the markers and for the web link, which shows the web address
    UINT id;
};

struct MenuPopup {
    const char* title;
    std::vector<MenuItem> items;
};

// The menu of a frame resource (IDR_MAINFRAME or IDR_EMBLAZTYPE); empty for any other id.
const std::vector<MenuPopup>& FrameMenu(UINT resourceId);

constexpr UINT IDR_CONTEXT_PEN_SIZED = 158; // eraser, brush, line, rectangle, ellipse
constexpr UINT IDR_CONTEXT = 160;

// The first popup of a context menu resource (158 or 160), with its "KX Option" popup last and
// the separator before it; empty for any other id.
std::vector<PopupMenuItem> ContextMenu(UINT resourceId);

} // namespace res
