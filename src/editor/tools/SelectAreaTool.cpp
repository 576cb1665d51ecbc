#include "SelectAreaTool.h"
#include "SelectionTool.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"

#include <algorithm>

void CSelectAreaTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    env.View().m_selectTracker.m_nStyle = CRectTracker::dottedLine;
    m_band.Begin(env, p.pt);
}

void CSelectAreaTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    m_band.Follow(env, p.pt);
}

void CSelectAreaTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_band.IsActive())
        return;
    CRect rect = m_band.End(env, p.pt);
    const CSize logo = env.LogoSize();
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, logo.cx);
    rect.bottom = std::min(rect.bottom, logo.cy);
    CEmblazerView& view = env.View();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
    {
        view.m_selectTracker.m_rect = CRect();
        return;
    }
    view.m_selectTracker.m_rect = rect;
    view.CopyRectToClipboard(rect);
    view.m_bPastedSelection = FALSE;
    env.SetTool(toolSelection);
}

void CSelectAreaTool::OnEnd(CToolEnv& env)
{
    CSelectionTool::EndSelection(env);
}
