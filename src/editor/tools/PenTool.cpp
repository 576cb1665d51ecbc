// SPDX-License-Identifier: Apache-2.0
#include "PenTool.h"
#include "ToolEnvironment.h"

// Hands the press to the base stroke, or when magnified only toggles a cell.
void CPenTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    if (!env.IsMagnified())
    {
        CStrokeTool::OnPress(env, p);
        return;
    }
    env.ToggleCell(p.pt);
}
