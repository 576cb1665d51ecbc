// SPDX-License-Identifier: Apache-2.0
#include "Menus.h"
#include "CommandIds.h"

using namespace cmd;

namespace res {

namespace {

// Resource 128: shown while no document is open.
const std::vector<MenuPopup>& MainMenu()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. A null text alone does not mark a placeholder: the web link has one too, yet carries
    // a real command, so a reader of the list has to look at the id. The reserved ids 0 to 2 lie
    // below every command number in CommandIds.h, the lowest of which is 101.
    static const std::vector<MenuPopup> menu = {
        {"&File", {{"&New\tCtrl+N", ID_FILE_NEW}, {"&Open...\tCtrl+O", ID_FILE_OPEN}, {nullptr, kMenuRecentFiles},
                   {"E&xit", ID_APP_EXIT}}},
        {"&View", {{"&Toolbar", ID_VIEW_TOOLBAR}, {"&Status Bar", ID_VIEW_STATUS_BAR}, {nullptr, kMenuSeparator}, {"Desktop &Keys", ID_DESKTOP_KEYS}}},
        {"&?", {{"&Html Help", ID_HTML_HELP}, {nullptr, kMenuSeparator}, {"&About Emblazer...", ID_APP_ABOUT}, {nullptr, kMenuSeparator}, {nullptr, ID_WEB_LINK}}},
    };
    return menu;
}

// Resource 129: the document frames' menu.
const std::vector<MenuPopup>& DocumentMenu()
{
    // New, Open, the recent files, Exit, the toolbar, status bar and key-set toggles and the whole
    // help popup are written out here and in MainMenu, so a change to one of them has to be made
    // in both lists. The part of a text after the tab only labels a key; nothing in this list
    // binds that key. "Image Options" names both a popup and a palette toggle under View, so
    // entries have to be told apart by id, not by text.
    static const std::vector<MenuPopup> menu = {
        {"&File",
         {{"&New\tCtrl+N", ID_FILE_NEW},
          {"&Open...\tCtrl+O", ID_FILE_OPEN},
          {"&Close", ID_FILE_CLOSE},
          {"&Save\tCtrl+S", ID_FILE_SAVE},
          {"Save &As...", ID_FILE_SAVE_AS},
          {nullptr, kMenuSeparator},
          {"Load Logo from *.psw", ID_LOAD_LOGO_PSW},
          {"Save Logo on *.psw", ID_SAVE_LOGO_PSW},
          {nullptr, kMenuSeparator},
          {nullptr, kMenuRecentFiles},
          {"E&xit", ID_APP_EXIT}}},
        {"&Edit",
         {{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
          {nullptr, kMenuSeparator},
          {"Cu&t\tCtrl+X", ID_EDIT_CUT},
          {"&Copy\tCtrl+C", ID_EDIT_COPY},
          {"&Paste\tCtrl+V", ID_EDIT_PASTE},
          {"Paste Special\tCtrl+Alt+V", ID_EDIT_PASTE_SPECIAL}}},
        {"&Send to Printer",
         {{"Conn&ect to the Printer\tCtrl+E", ID_CONNECT_PRINTER},
          {nullptr, kMenuSeparator},
          {"&Test Logo\tCtrl+T", ID_TEST_LOGO},
          {"Program &Logo\tCtrl+L", ID_PROGRAM_LOGO},
          {"&Print Logo\tCtrl+Q", ID_PRINT_LOGO},
          {"Printer Memor&y...", ID_PRINTER_MEMORY},
          {nullptr, kMenuSeparator},
          {"Change Co&m Port\tCtrl+M", ID_CHANGE_COM_PORT}}},
        {"&Image Options",
         {{"Reverse &Image\tCtrl+I", ID_REVERSE_IMAGE},
          {"Reverse &Row\tCtrl+W", ID_REVERSE_ROW},
          {"Reverse &Color\tCtrl+R", ID_REVERSE_COLOR},
          {nullptr, kMenuSeparator},
          {"Thin &Frame\tCtrl+F", ID_THIN_FRAME},
          {"&Bold Frame\tCtrl+B", ID_BOLD_FRAME},
          {"&Double Frame\tCtrl+D", ID_DOUBLE_FRAME}}},
        {"&Tools",
         {{"Select All Pi&xels\tAlt+X", ID_SELECT_ALL_PIXELS},
          {"Refresh &View\tAlt+V", ID_REFRESH_VIEW},
          {"&Clear All Pixels\tAlt+C", ID_CLEAR_ALL_PIXELS},
          {nullptr, kMenuSeparator},
          {"To Black White\tAlt+Q", ID_TO_BLACK_WHITE},
          {"Invert All Pixels\tAlt+D", ID_INVERT_PIXELS},
          {"Flip Pixel Horizontal \tAlt+M", ID_FLIP_HORIZONTAL},
          {"Flip Pixel Vertical\tAlt+O", ID_FLIP_VERTICAL},
          {nullptr, kMenuSeparator},
          {"Select Pointer &Mode\tAlt+M", ID_TOOL_POINTER},
          {"Select &Pen\tAlt+P", ID_TOOL_PEN},
          {"Select &Brush\tAlt+B", ID_TOOL_BRUSH},
          {"Select &Eraser\tAlt+E", ID_TOOL_ERASER},
          {"Select F&ill\tAlt+I", ID_TOOL_FILL},
          {"Select &Area\tAlt+A", ID_TOOL_SELECT_AREA},
          {"Select &Text\tAlt+T", ID_TOOL_TEXT},
          {"Select &Line\tAlt+L", ID_TOOL_LINE},
          {"Select &Rectangle\tAlt+R", ID_TOOL_RECTANGLE},
          {"Select Ellip&se\tAlt+S", ID_TOOL_ELLIPSE},
          {nullptr, kMenuSeparator},
          {"Select &Font\tAlt+F", ID_SELECT_FONT}}},
        {"&Zoom",
         {{"&Large Size\tAlt+Z", ID_ZOOM_LARGE},
          {"&Normal Size\tAlt+N", ID_ZOOM_NORMAL},
          {"&Custom Size\tAlt+U", ID_ZOOM_CUSTOM},
          {nullptr, kMenuSeparator},
          {"Show &Grid\tAlt+G", ID_SHOW_GRID}}},
        {"&View",
         {{"&Toolbar", ID_VIEW_TOOLBAR},
          {"&Status Bar", ID_VIEW_STATUS_BAR},
          // Each palette's toggle is named as the palette's title.
          {"&Image Options", ID_PALETTE_IMAGE_OPTIONS},
          {"&Frames", ID_PALETTE_FRAMES},
          {"&Actions", ID_PALETTE_ACTIONS},
          {"&Draw", ID_PALETTE_DRAW},
          {"&Pattern", ID_PALETTE_PATTERN},
          {nullptr, kMenuSeparator},
          {"Desktop &Keys", ID_DESKTOP_KEYS}}},
        {"&Window", {{"&Cascade", ID_WINDOW_CASCADE}, {"&Tile", ID_WINDOW_TILE_HORZ}, {nullptr, kMenuWindowList}}},
        {"&?", {{"&Html Help", ID_HTML_HELP}, {nullptr, kMenuSeparator}, {"&About Emblazer...", ID_APP_ABOUT}, {nullptr, kMenuSeparator}, {nullptr, ID_WEB_LINK}}},
    };
    return menu;
}

} // namespace

// Hands out a reference to one of three lists that live as long as the program, without copying.
// 128 gives the three popups of MainMenu, 129 the nine of DocumentMenu.
const std::vector<MenuPopup>& FrameMenu(UINT resourceId)
{
    // Static because the function returns a reference: a local list would be gone by the time the
    // caller read it.
    static const std::vector<MenuPopup> none;
    if (resourceId == IDR_MAINFRAME)
        return MainMenu();
    if (resourceId == IDR_EMBLAZTYPE)
        return DocumentMenu();
    return none;
}

// Unlike FrameMenu this builds a new list on each call and returns it by value, so a caller can
// change its items without affecting the next call. The common part has 17 entries; 160 adds the
// KX popup for 18, and 158 also adds the size popup and a separator for 20.
std::vector<PopupMenuItem> ContextMenu(UINT resourceId)
{
    if (resourceId != IDR_CONTEXT_PEN_SIZED && resourceId != IDR_CONTEXT)
        return {};
    // Makes a plain entry: the empty last member means no nested items. The texts carry no key
    // labels, unlike those of the menu bar.
    auto item = [](const char* text, UINT id) { return PopupMenuItem{CString(text), id, true, false, {}}; };
    // A default-constructed item serves as the separator here; the reserved ids of MenuItem are
    // not used in this list.
    const PopupMenuItem separator;
    // The list ends with a separator on purpose, so that whichever popup is appended next is set
    // off from the font entry.
    std::vector<PopupMenuItem> menu = {
        item("Select All Pi&xels", ID_SELECT_ALL_PIXELS),
        item("Refresh &View", ID_REFRESH_VIEW),
        item("&Clear All Pixels", ID_CLEAR_ALL_PIXELS),
        separator,
        item("Select Pointer &Mode", ID_TOOL_POINTER),
        item("Select &Pen", ID_TOOL_PEN),
        item("Select &Brush", ID_TOOL_BRUSH),
        item("Select &Eraser", ID_TOOL_ERASER),
        item("Select F&ill", ID_TOOL_FILL),
        item("Select &Area", ID_TOOL_SELECT_AREA),
        item("Select &Text", ID_TOOL_TEXT),
        item("Select &Line", ID_TOOL_LINE),
        item("Select &Rectangle", ID_TOOL_RECTANGLE),
        item("Select Ellip&se", ID_TOOL_ELLIPSE),
        separator,
        item("Select &Font", ID_SELECT_FONT),
        separator,
    };
    // The size popup brings its own trailing separator, which leaves exactly one before the KX
    // popup in both forms of the menu.
    if (resourceId == IDR_CONTEXT_PEN_SIZED)
    {
        // Id 0, since the popup has no command of its own; the commands sit on its nested items.
        PopupMenuItem sizes{CString("Selected Tool &Size"), 0, true, false, {}};
        // The ids run in sequence but the sizes do not: 61477 is two above 61475 and means 5 dots,
        // not 4. A size therefore has to be looked up from the id, not computed.
        sizes.items = {item("&2 pixel", ID_PEN_SIZE_2), item("&3 pixel", ID_PEN_SIZE_3), item("&5 pixel", ID_PEN_SIZE_5),
                       item("&7 pixel", ID_PEN_SIZE_7), item("User size", ID_PEN_SIZE_USER)};
        // push_back stores a copy, so the nested items have to be filled in before this step.
        menu.push_back(sizes);
        menu.push_back(separator);
    }
    // Appended after the optional part, because the header promises this popup as the last entry
    // for both resources.
    PopupMenuItem kx{CString("KX Option"), 0, true, false, {}};
    kx.items = {item("Save KX Log File", ID_SAVE_KX_LOG_FILE)};
    menu.push_back(kx);
    return menu;
}

} // namespace res
