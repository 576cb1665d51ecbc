#include "TextBoxTool.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"

void CTextBoxTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (view.m_selectTracker.HitTest(p.pt) != CRectTracker::hitNothing)
        return;
    view.CommitTextBox();
    env.SetTool(toolNone, "None");
}
