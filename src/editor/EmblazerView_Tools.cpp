// SPDX-License-Identifier: Apache-2.0
// Tool, pen size, font and pattern commands, Esc and the context menu.

#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "dialogs/ToolSizeDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "framework/WinApp.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"

#include <QPlainTextEdit>

namespace {

// One row drives a tool command from end to end: RegisterToolCommands takes the id, enabling and
// check mark from it, and OnToolCommand finds it again by tool for the pane text, pen width and
// printer flag.
struct ToolCommand {
    UINT id;
    int tool;
    const char* pane;
    int penWidth;        // 0: the pen keeps its width
    bool clearsRamLogo;  // the next send transmits the logo again
    bool whileMagnified; // offered while magnified
    // -1 where there is no second tool. The select-area command stays checked when the document's
    // tool is toolSelection, and the text command when it is toolTextBox.
    int alsoChecked;     // a second tool that checks the command
};

constexpr ToolCommand kToolCommands[] = {
    {cmd::ID_TOOL_POINTER, toolNone, "None", 0, false, true, -1},
    {cmd::ID_TOOL_PEN, toolPen, "Pen", 1, true, true, -1},
    {cmd::ID_TOOL_BRUSH, toolBrush, "Brush", 5, true, false, -1},
    {cmd::ID_TOOL_ERASER, toolEraser, "Eraser", 10, true, false, -1},
    {cmd::ID_TOOL_FILL, toolFill, "Fill Area", 0, true, false, -1},
    {cmd::ID_TOOL_SELECT_AREA, toolSelectArea, "Selection", 0, false, false, toolSelection},
    {cmd::ID_TOOL_TEXT, toolText, "Text", 0, false, false, toolTextBox},
    {cmd::ID_TOOL_LINE, toolLine, "Line", 0, true, false, -1},
    {cmd::ID_TOOL_RECTANGLE, toolRectangle, "Rectangle", 0, true, false, -1},
    {cmd::ID_TOOL_ELLIPSE, toolEllipse, "Ellipse", 0, true, false, -1},
};

// Gives null for a tool without a row, such as toolZoom or toolSelection; OnToolCommand then
// changes nothing.
const ToolCommand* FindToolCommand(int tool)
{
    for (const ToolCommand& c : kToolCommands)
        if (c.tool == tool)
            return &c;
    return nullptr;
}

} // namespace

void CEmblazerView::RegisterToolCommands()
{
    using namespace cmd;
    for (const ToolCommand& c : kToolCommands)
    {
        const int tool = c.tool;
        OnCommand(c.id, [this, tool] { OnToolCommand(tool); });
        // The row is captured by reference, which holds because the table lives as long as the
        // program.
        OnUpdateCommand(c.id, [this, &c](CCmdUI* ui) {
            CEmblazerDoc* doc = GetDocument();
            ui->Enable(c.whileMagnified || !m_bZoomed);
            ui->SetCheck(doc && (doc->m_nTool == c.tool || doc->m_nTool == c.alsoChecked) ? 1 : 0);
        });
    }
    const std::pair<UINT, int> sizes[] = {{ID_PEN_SIZE_2, 2}, {ID_PEN_SIZE_3, 3}, {ID_PEN_SIZE_5, 5}, {ID_PEN_SIZE_7, 7}};
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // by its plain name.
    for (const auto& [id, width] : sizes)
        OnCommand(id, [this, width = width] { OnPenSize(width); });
    OnCommand(ID_PEN_SIZE_USER, [this] { OnPenSizeUser(); });
    OnCommand(ID_SELECT_FONT, [this] { OnSelectFont(); });
    // Patterns count from 1, since OnFillPattern uses 0 for none: the first id gives 1, the third
    // gives 3.
    OnCommandRange(ID_PATTERN_FIRST, ID_PATTERN_LAST, [this](UINT id) { OnFillPattern(int(id - ID_PATTERN_FIRST) + 1); });
    OnUpdateCommandRange(ID_PATTERN_FIRST, ID_PATTERN_LAST, [this](CCmdUI* ui) {
        CEmblazerDoc* doc = GetDocument();
        ui->Enable(doc && doc->m_nTool == toolFill);
        ui->SetCheck(m_nFillPattern == int(ui->m_nID - ID_PATTERN_FIRST) + 1 ? 1 : 0);
    });
}

void CEmblazerView::OnToolCommand(int tool)
{
    CEmblazerDoc* doc = GetDocument();
    const ToolCommand* c = FindToolCommand(tool);
    if (!doc || !c)
        return;
    ChangeTool(tool, c->pane);
    if (c->penWidth)
        doc->SetPenWidth(c->penWidth);
    // The flag drops as soon as the tool is chosen, so picking the pen and drawing nothing still
    // clears it.
    if (c->clearsRamLogo)
        m_sender.m_bPrinterLogoCurrent = FALSE;
}

void CEmblazerView::OnPenSize(int width)
{
    if (CEmblazerDoc* doc = GetDocument())
        doc->SetPenWidth(width);
}

void CEmblazerView::OnPenSizeUser()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    CToolSizeDlg dialog(this, UINT(doc->m_nPenWidth));
    if (dialog.DoModal() == IDOK)
        doc->SetPenWidth(int(dialog.m_nWidth));
    else
        doc->SetPenWidth(doc->m_nPenWidth);
}

void CEmblazerView::OnSelectFont()
{
    Ui().ChooseFont(this, m_logFont);
    // Rebuilt before the open box is updated, because TextBoxFont prefers m_pTextFont to m_logFont
    // and would otherwise return the earlier font.
    m_pTextFont = std::make_unique<CFont>();
    m_pTextFont->CreateFontIndirect(&m_logFont);
    if (m_pTextEdit)
    {
        m_pTextEdit->setFont(TextBoxFont());
        m_pTextEdit->update();
    }
}

void CEmblazerView::OnFillPattern(int pattern)
{
    // Choosing the pattern in use turns it off: 3 chosen twice gives 3, then 0, and no entry is
    // checked.
    m_nFillPattern = m_nFillPattern == pattern ? 0 : pattern;
}

void CEmblazerView::OnChar(UINT nChar)
{
    if (nChar != 27)
        return;
    // Typed text is kept as a tool command keeps it; a shape only started is dropped.
    CancelTool();
}

std::vector<PopupMenuItem> CEmblazerView::ContextMenuFor(int tool) const
{
    const bool penSized = tool == toolEraser || tool == toolBrush || tool == toolLine || tool == toolRectangle ||
                          tool == toolEllipse;
    std::vector<PopupMenuItem> menu = res::ContextMenu(penSized ? res::IDR_CONTEXT_PEN_SIZED : res::IDR_CONTEXT);
    auto* app = dynamic_cast<CEmblazerApp*>(AfxGetApp());
    // The last two entries stay only when the app has a nonzero m_dwKxOptions, so their place at
    // the end of the menu matters; a menu of 7 is cut to 5. The size test keeps the unsigned
    // subtraction from wrapping on a shorter menu.
    if ((!app || app->m_dwKxOptions == 0) && menu.size() >= 2)
        menu.resize(menu.size() - 2);
    return menu;
}

void CEmblazerView::OnRButtonDown(UINT, CPoint point)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    std::vector<PopupMenuItem> menu = ContextMenuFor(doc->m_nTool);
    // The entries show the states the frame's menus would show.
    std::function<void(std::vector<PopupMenuItem>&)> update = [&](std::vector<PopupMenuItem>& items) {
        for (PopupMenuItem& item : items)
        {
            // A submenu is walked but its own state is not set; an entry with id 0 and no submenu
            // is left as it came.
            if (!item.items.empty())
                update(item.items);
            else if (item.id != 0)
                if (CMainFrame* frame = MainFrame())
                {
                    const CCmdUI state = frame->QueryCommandState(item.id);
                    item.enabled = state.m_bEnabled;
                    item.checked = state.m_nCheck != 0;
                }
        }
    };
    update(menu);
    // The point is relative to the window, while the canvas scrolls beneath it, so the scroll is
    // added first: a click at (10, 20) with the view scrolled down by 100 is (10, 120) on the
    // canvas.
    const QPoint global = m_pCanvas->mapToGlobal(QPoint(point.x, point.y) + QPoint(GetScrollPosition().x, GetScrollPosition().y));
    const UINT chosen = Ui().TrackPopupMenu(this, menu, CPoint(global.x(), global.y()));
    if (chosen)
        RunCommandFromMenu(chosen);
}

void CEmblazerView::RunCommandFromMenu(UINT id)
{
    // The frame runs the command, as it also supplied the entry states; without a frame the id
    // goes to this view's own OnCmdMsg.
    if (CMainFrame* frame = MainFrame())
        frame->RunCommand(id);
    else
        OnCmdMsg(id);
}
