#pragma once
// The menus of the two frame resources: 128 (the main frame, no document open) and 129 (the
// document frames). Items carry command identifiers; two reserved ids mark a separator and the
// place of the recent-file list.

#include "framework/Types.h"
#include <vector>

namespace res {

constexpr UINT kMenuSeparator = 0;
constexpr UINT kMenuRecentFiles = 1;

struct MenuItem {
    const char* text; // null for the two markers and for the web link, which shows the web address
    UINT id;
};

struct MenuPopup {
    const char* title;
    std::vector<MenuItem> items;
};

// The menu of a frame resource (IDR_MAINFRAME or IDR_EMBLAZTYPE); empty for any other id.
const std::vector<MenuPopup>& FrameMenu(UINT resourceId);

} // namespace res
