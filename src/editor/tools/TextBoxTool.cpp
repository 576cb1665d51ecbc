// SPDX-License-Identifier: Apache-2.0
#include "TextBoxTool.h"
#include "ToolEnvironment.h"

void CTextBoxTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    if (!m_tracker.m_rect.IsRectEmpty() && m_tracker.HitTest(p.pt) != CRectTracker::hitNothing)
        return;
    OnCommit(env);
}

void CTextBoxTool::OnCommit(CToolEnv& env)
{
    Commit(env);
    env.SetTool(toolNone, "None");
}

void CTextBoxTool::Commit(CToolEnv& env)
{
    // The frame is not part of the text: without its style the tracker draws nothing.
    m_tracker.m_nStyle = 0;
    const CRect frame = m_tracker.m_rect;
    m_tracker.m_rect = CRect();
    if (env.IsTextBoxOpen())
        env.CommitTextBox(frame);
}
