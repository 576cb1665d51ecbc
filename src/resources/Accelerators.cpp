// SPDX-License-Identifier: Apache-2.0
#include "Accelerators.h"
#include "CommandIds.h"

#include <QKeySequence>

using namespace cmd;

namespace res {

namespace {

// Accelerator table 128. Alt+M is Flip Pixel Horizontal; the pointer has no key.
const std::vector<Accelerator>& ProgramTable()
{
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::ALT | Qt::Key_V, ID_EDIT_PASTE_SPECIAL},
        {Qt::CTRL | Qt::Key_E, ID_CONNECT_PRINTER},
        {Qt::CTRL | Qt::Key_T, ID_TEST_LOGO},
        {Qt::CTRL | Qt::Key_L, ID_PROGRAM_LOGO},
        {Qt::CTRL | Qt::Key_Q, ID_PRINT_LOGO},
        {Qt::CTRL | Qt::Key_M, ID_CHANGE_COM_PORT},
        {Qt::CTRL | Qt::Key_I, ID_REVERSE_IMAGE},
        {Qt::CTRL | Qt::Key_W, ID_REVERSE_ROW},
        {Qt::CTRL | Qt::Key_R, ID_REVERSE_COLOR},
        {Qt::CTRL | Qt::Key_F, ID_THIN_FRAME},
        {Qt::CTRL | Qt::Key_B, ID_BOLD_FRAME},
        {Qt::CTRL | Qt::Key_D, ID_DOUBLE_FRAME},
        {Qt::ALT | Qt::Key_X, ID_SELECT_ALL_PIXELS},
        {Qt::ALT | Qt::Key_V, ID_REFRESH_VIEW},
        {Qt::ALT | Qt::Key_C, ID_CLEAR_ALL_PIXELS},
        {Qt::ALT | Qt::Key_Q, ID_TO_BLACK_WHITE},
        {Qt::ALT | Qt::Key_D, ID_INVERT_PIXELS},
        {Qt::ALT | Qt::Key_M, ID_FLIP_HORIZONTAL},
        {Qt::ALT | Qt::Key_O, ID_FLIP_VERTICAL},
        {Qt::ALT | Qt::Key_P, ID_TOOL_PEN},
        {Qt::ALT | Qt::Key_B, ID_TOOL_BRUSH},
        {Qt::ALT | Qt::Key_E, ID_TOOL_ERASER},
        {Qt::ALT | Qt::Key_I, ID_TOOL_FILL},
        {Qt::ALT | Qt::Key_A, ID_TOOL_SELECT_AREA},
        {Qt::ALT | Qt::Key_T, ID_TOOL_TEXT},
        {Qt::ALT | Qt::Key_L, ID_TOOL_LINE},
        {Qt::ALT | Qt::Key_R, ID_TOOL_RECTANGLE},
        {Qt::ALT | Qt::Key_S, ID_TOOL_ELLIPSE},
        {Qt::ALT | Qt::Key_F, ID_SELECT_FONT},
        {Qt::ALT | Qt::Key_Z, ID_ZOOM_LARGE},
        {Qt::ALT | Qt::Key_N, ID_ZOOM_NORMAL},
        {Qt::ALT | Qt::Key_U, ID_ZOOM_CUSTOM},
        {Qt::ALT | Qt::Key_G, ID_SHOW_GRID},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
        {Qt::ALT | Qt::Key_W, ID_UNUSED_ALT_W},
    };
    return table;
}

// The desktop set. Alt with the letter of a menu title opens that menu, so the Alt keys of the
// program's set that fall on those letters move: the tools to their menu item's underlined letter
// alone (as paint programs have them; a focused text box keeps its letters), Refresh View to F5.
// The options displaced by Ctrl+W, Ctrl+Q and Ctrl+F take Shift with their letter. The first key of
// a command is the one its menu item shows.
const std::vector<Accelerator>& DesktopTable()
{
    auto key = [](Qt::Key k) { return QKeyCombination(k); };
    static const std::vector<Accelerator> table = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_W, ID_FILE_CLOSE},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, ID_FILE_SAVE_AS},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_Q, ID_APP_EXIT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_V, ID_EDIT_PASTE_SPECIAL},
        {Qt::CTRL | Qt::Key_E, ID_CONNECT_PRINTER},
        {Qt::CTRL | Qt::Key_T, ID_TEST_LOGO},
        {Qt::CTRL | Qt::Key_L, ID_PROGRAM_LOGO},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_P, ID_PRINT_LOGO},
        {Qt::CTRL | Qt::Key_M, ID_CHANGE_COM_PORT},
        {Qt::CTRL | Qt::Key_I, ID_REVERSE_IMAGE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_R, ID_REVERSE_ROW},
        {Qt::CTRL | Qt::Key_R, ID_REVERSE_COLOR},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_T, ID_THIN_FRAME},
        {Qt::CTRL | Qt::Key_B, ID_BOLD_FRAME},
        {Qt::CTRL | Qt::Key_D, ID_DOUBLE_FRAME},
        {Qt::CTRL | Qt::Key_A, ID_SELECT_ALL_PIXELS},
        {Qt::ALT | Qt::Key_X, ID_SELECT_ALL_PIXELS},
        {key(Qt::Key_F5), ID_REFRESH_VIEW},
        {Qt::ALT | Qt::Key_C, ID_CLEAR_ALL_PIXELS},
        {Qt::ALT | Qt::Key_Q, ID_TO_BLACK_WHITE},
        {Qt::ALT | Qt::Key_D, ID_INVERT_PIXELS},
        {Qt::ALT | Qt::Key_M, ID_FLIP_HORIZONTAL},
        {Qt::ALT | Qt::Key_O, ID_FLIP_VERTICAL},
        {key(Qt::Key_M), ID_TOOL_POINTER},
        {key(Qt::Key_P), ID_TOOL_PEN},
        {key(Qt::Key_B), ID_TOOL_BRUSH},
        {key(Qt::Key_E), ID_TOOL_ERASER},
        {key(Qt::Key_I), ID_TOOL_FILL},
        {key(Qt::Key_A), ID_TOOL_SELECT_AREA},
        {key(Qt::Key_T), ID_TOOL_TEXT},
        {key(Qt::Key_L), ID_TOOL_LINE},
        {key(Qt::Key_R), ID_TOOL_RECTANGLE},
        {key(Qt::Key_S), ID_TOOL_ELLIPSE},
        {key(Qt::Key_F), ID_SELECT_FONT},
        {key(Qt::Key_Z), ID_ZOOM_LARGE},
        {Qt::ALT | Qt::Key_N, ID_ZOOM_NORMAL},
        {Qt::ALT | Qt::Key_U, ID_ZOOM_CUSTOM},
        {Qt::ALT | Qt::Key_G, ID_SHOW_GRID},
        {key(Qt::Key_F1), ID_HTML_HELP},
        {key(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
    };
    return table;
}

QKeyCombination Normalised(QKeyCombination pressed)
{
    const Qt::KeyboardModifiers mods = pressed.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                                      Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(mods, pressed.key());
}

} // namespace

const std::vector<Accelerator>& AcceleratorTable(KeySet set)
{
    return set == KeySet::Desktop ? DesktopTable() : ProgramTable();
}

UINT FindAccelerator(QKeyCombination pressed, KeySet set)
{
    const QKeyCombination key = Normalised(pressed);
    for (const Accelerator& a : AcceleratorTable(set))
        if (a.keys == key)
            return a.id;
    return 0;
}

QString KeyTextOf(UINT id, KeySet set)
{
    for (const Accelerator& a : AcceleratorTable(set))
        if (a.id == id)
            return QKeySequence(a.keys).toString(QKeySequence::PortableText);
    return QString();
}

const std::vector<DesktopKey>& StandardDesktopKeys()
{
    auto key = [](Qt::Key k) { return QKeyCombination(k); };
    static const std::vector<DesktopKey> keys = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, ID_FILE_SAVE_AS},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_W, ID_FILE_CLOSE},
        {Qt::CTRL | Qt::Key_F4, ID_FILE_CLOSE},
        {Qt::CTRL | Qt::Key_Q, ID_APP_EXIT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 0}, // redo
        {Qt::CTRL | Qt::Key_Y, 0},             // redo
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_V, ID_EDIT_PASTE_SPECIAL},
        {Qt::CTRL | Qt::Key_A, ID_SELECT_ALL_PIXELS},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, 0}, // select none
        {Qt::CTRL | Qt::Key_F, 0},             // find
        {Qt::CTRL | Qt::Key_G, 0},             // find next
        {Qt::CTRL | Qt::SHIFT | Qt::Key_G, 0}, // find previous
        {key(Qt::Key_F3), 0},
        {Qt::SHIFT | Qt::Key_F3, 0},
        {Qt::CTRL | Qt::Key_Plus, 0}, // zoom in, out and back
        {Qt::CTRL | Qt::Key_Equal, 0},
        {Qt::CTRL | Qt::Key_Minus, 0},
        {Qt::CTRL | Qt::Key_0, 0},
        {Qt::CTRL | Qt::Key_Tab, 0}, // next and previous window
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, 0},
        {Qt::CTRL | Qt::Key_Comma, 0},         // preferences
        {Qt::CTRL | Qt::SHIFT | Qt::Key_F, 0}, // full screen
        {Qt::CTRL | Qt::SHIFT | Qt::Key_U, 0}, // the input method's Unicode entry
        {Qt::CTRL | Qt::SHIFT | Qt::Key_E, 0}, // the input method's emoji entry
        {Qt::CTRL | Qt::Key_Period, 0},
        {Qt::CTRL | Qt::Key_Semicolon, 0},
        {Qt::CTRL | Qt::Key_Escape, 0},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Escape, 0},
        {key(Qt::Key_F1), ID_HTML_HELP},
        {Qt::SHIFT | Qt::Key_F1, 0}, // what's this
        {key(Qt::Key_F5), ID_REFRESH_VIEW},
        {key(Qt::Key_F10), 0}, // the menu bar
        {key(Qt::Key_F11), 0}, // full screen
        {key(Qt::Key_Print), 0},
        {key(Qt::Key_Escape), 0},
    };
    return keys;
}

bool IsTakenByDesktop(QKeyCombination pressed, UINT* meaning)
{
    const QKeyCombination keys = Normalised(pressed);
    if (meaning)
        *meaning = 0;
    for (const DesktopKey& k : StandardDesktopKeys())
        if (k.keys == keys)
        {
            if (meaning)
                *meaning = k.id;
            return true;
        }
    const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
    const Qt::Key key = keys.key();
    if (mods & Qt::MetaModifier)
        return true;
    if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier))
        return true;
    if (mods & Qt::AltModifier)
        return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
               key == Qt::Key_Space || key == Qt::Key_Escape;
    return false;
}

} // namespace res
