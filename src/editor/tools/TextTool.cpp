// SPDX-License-Identifier: Apache-2.0
#include "TextTool.h"
#include "TextBoxTool.h"
#include "ToolEnvironment.h"

// Opens a text box over a dragged frame; an empty frame leaves the tool unchanged.
void CTextTool::OnBand(CToolEnv& env, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    env.SetTool(std::make_unique<CTextBoxTool>(rect));
    env.OpenTextBox(rect);
}
