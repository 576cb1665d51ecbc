// SPDX-License-Identifier: Apache-2.0
#include "ToolFactory.h"
#include "BrushTool.h"
#include "EllipseTool.h"
#include "EraserTool.h"
#include "FillTool.h"
#include "LineTool.h"
#include "PenTool.h"
#include "RectangleTool.h"
#include "SelectAreaTool.h"
#include "SelectionTool.h"
#include "TextBoxTool.h"
#include "TextTool.h"

// Makes a fresh tool object for a tool id and hands its ownership to the caller.
std::unique_ptr<CEditTool> MakeEditTool(int tool)
{
    switch (tool)
    {
    case toolPen: return std::make_unique<CPenTool>();
    case toolBrush: return std::make_unique<CBrushTool>();
    case toolEraser: return std::make_unique<CEraserTool>();
    // Made by id, the text box and the selection below start with an empty frame; CTextTool and
    // CSelectAreaTool construct them with a frame instead.
    case toolTextBox: return std::make_unique<CTextBoxTool>();
    case toolSelectArea: return std::make_unique<CSelectAreaTool>();
    case toolSelection: return std::make_unique<CSelectionTool>();
    case toolText: return std::make_unique<CTextTool>();
    case toolFill: return std::make_unique<CFillTool>();
    case toolLine: return std::make_unique<CLineTool>();
    case toolRectangle: return std::make_unique<CRectangleTool>();
    case toolEllipse: return std::make_unique<CEllipseTool>();
    // Callers must expect null for an id not listed here.
    default: return nullptr;
    }
}
