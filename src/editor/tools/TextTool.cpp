/*
 * Drags out a frame with the band and, unless it is empty, hands over to a CTextBoxTool and opens
 * the box there.
 */
#include "TextTool.h"
#include "TextBoxTool.h"
#include "ToolEnvironment.h"

void CTextTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    m_band.Begin(env, p.pt);
}

void CTextTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    m_band.Follow(env, p.pt);
}

void CTextTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (m_band.IsActive())
        Open(env, m_band.End(env, p.pt));
}

void CTextTool::OnLostRelease(CToolEnv& env)
{
    if (m_band.IsActive())
        Open(env, m_band.EndAtLast(env));
}

void CTextTool::Open(CToolEnv& env, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    env.SetTool(std::make_unique<CTextBoxTool>(rect));
    // rect is the caller's own value, not part of the band, so it still holds after the tool
    // change.
    env.OpenTextBox(rect);
}
