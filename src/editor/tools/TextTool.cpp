#include "TextTool.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"

void CTextTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    env.View().m_selectTracker.m_nStyle = CRectTracker::dottedLine;
    m_band.Begin(env, p.pt);
}

void CTextTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    m_band.Follow(env, p.pt);
}

void CTextTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_band.IsActive())
        return;
    const CRect rect = m_band.End(env, p.pt);
    CEmblazerView& view = env.View();
    if (rect.IsRectEmpty())
    {
        view.m_selectTracker.m_rect = CRect();
        return;
    }
    view.OpenTextBox(rect);
    env.SetTool(toolTextBox);
}
