/*
 * Translates key presses into command identifiers. The table is built on the first call and shared
 * from then on; FindAccelerator strips the pressed combination to the modifiers that count and
 * returns the command of the first row equal to it. Undo, cut, copy and paste have two rows each.
 */
#include "Accelerators.h"
#include "CommandIds.h"

using namespace cmd;

namespace res {

// Accelerator table 128, used by both frames. Alt+M is Flip Pixel Horizontal; the pointer has no key.
const std::vector<Accelerator>& AcceleratorTable()
{
    // Each combination may stand in one row only: the search stops at the first match, so a second
    // row with the same keys would never be reached. F6 has no modifier to combine with, hence its
    // explicit QKeyCombination.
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

UINT FindAccelerator(QKeyCombination pressed)
{
    // Qt also reports such things as the numeric keypad as a modifier. Without the mask,
    // Ctrl+Insert typed there would not equal its row. The four kept modifiers must match exactly,
    // so Ctrl+Shift+Z does not find the Ctrl+Z row.
    const Qt::KeyboardModifiers mods = pressed.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                                      Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination key(mods, pressed.key());
    for (const Accelerator& a : AcceleratorTable())
        if (a.keys == key)
            return a.id;
    // Zero stands for no match, so no row may use 0 as its command.
    return 0;
}

} // namespace res
