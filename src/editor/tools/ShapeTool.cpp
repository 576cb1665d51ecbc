// SPDX-License-Identifier: Apache-2.0
#include "ShapeTool.h"
#include "ToolEnvironment.h"
#include "framework/Gdi.h"

#include <algorithm>
#include <cstdlib>

// Draws one shape per pair of points, from a drag or from two clicks. The first press stores
// m_ptStart, moves shift the band's end m_ptLast, and a second press or a long enough drag ends in
// DrawIntoLogo. DropShape then clears both points and both flags, so the release that follows a
// second press is ignored. An m_ptLast of (0, 0) stands for no move so far.
void CShapeTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    if (m_bPressed)
        OnLostRelease(env);
    if (!m_bStarted)
    {
        env.LogoEdited();
        m_ptStart = p.pt;
        m_ptLast = CPoint(0, 0);
        m_bStarted = true;
        m_bPressed = true;
        return;
    }
    DrawIntoLogo(env, p.pt);
}

void CShapeTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bStarted || m_ptStart.x <= 0 || m_ptStart.y <= 0)
    {
        if (m_bStarted)
            m_ptLast = p.pt; // no band shows, but a drag still ends here
        return;
    }
    // The old band's area is repainted as well as the new one, or its lines would stay on the
    // window.
    if (BandShown())
        env.RepaintOverlay(BandRect(env, m_ptStart, m_ptLast));
    env.RepaintOverlay(BandRect(env, m_ptStart, p.pt));
    m_ptLast = p.pt;
}

void CShapeTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bPressed)
        return;
    m_bPressed = false;
    // From (10,10), a release at (12,11) is a click and leaves the shape started; one at (13,10)
    // reaches kDragDots and draws it.
    const bool dragged = std::abs(p.pt.x - m_ptStart.x) >= kDragDots || std::abs(p.pt.y - m_ptStart.y) >= kDragDots;
    if (dragged)
        DrawIntoLogo(env, p.pt);
}

void CShapeTool::OnLostRelease(CToolEnv& env)
{
    // Without a move the start stands in, which makes the press a click.
    if (m_bPressed)
        OnRelease(env, ToolPoint{m_ptLast == CPoint(0, 0) ? m_ptStart : m_ptLast, CPoint(), 0});
}

void CShapeTool::OnCommit(CToolEnv& env)
{
    // A drag cut short ends where it was; a started two-click shape as its band shows it.
    if (m_bPressed)
        OnLostRelease(env);
    // A long enough drag has been drawn by now; a shorter one is still started.
    if (!m_bStarted)
        return;
    if (BandShown() && m_ptLast != m_ptStart)
        DrawIntoLogo(env, m_ptLast);
    else
        DropShape(env);
}

void CShapeTool::OnEnd(CToolEnv& env)
{
    OnCommit(env);
    env.SetPenWidth(1);
}

void CShapeTool::OnCancel(CToolEnv& env)
{
    m_bPressed = false;
    if (m_bStarted)
        DropShape(env);
    env.SetPenWidth(1);
}

void CShapeTool::DrawIntoLogo(CToolEnv& env, CPoint end)
{
    CDC& logo = env.Logo();
    CPen pen(PS_SOLID, env.PenWidth(), RGB(0, 0, 0));
    CPen* oldPen = logo.SelectObject(&pen);
    const int oldMode = logo.SetROP2(FinalMode());
    DrawShape(&logo, m_ptStart, end);
    logo.SetROP2(oldMode);
    // The local pen must leave the surface before it is destroyed.
    logo.SelectObject(oldPen);
    env.LogoEdited();
    DropShape(env);
    env.RepaintAll();
}

void CShapeTool::DropShape(CToolEnv& env)
{
    // Before the points are reset, since BandRect needs them.
    if (BandShown())
        env.RepaintOverlay(BandRect(env, m_ptStart, m_ptLast));
    m_ptStart = CPoint(0, 0);
    m_ptLast = CPoint(0, 0);
    m_bStarted = false;
    m_bPressed = false;
}

bool CShapeTool::BandShown() const
{
    return m_bStarted && m_ptStart.x > 0 && m_ptStart.y > 0 && m_ptLast.x > 0 && m_ptLast.y > 0;
}

void CShapeTool::DrawOverlay(CToolEnv& env, CDC* pDC)
{
    if (!BandShown())
        return;
    // The band is black whatever the document's pen (white after the eraser), so that the mode
    // that keeps black shows it.
    CPen pen(PS_SOLID, env.PenWidth(), RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&pen);
    const int oldMode = pDC->SetROP2(BandMode());
    DrawShape(pDC, m_ptStart, m_ptLast);
    pDC->SetROP2(oldMode);
    pDC->SelectObject(oldPen);
}

CRect CShapeTool::BandRect(CToolEnv& env, CPoint a, CPoint b) const
{
    const int grow = env.PenWidth() + 2;
    // Width 3 with (20,5) and (10,8) gives (10,5,21,9), grown by 5 to (5,0,26,14).
    CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    r.InflateRect(grow, grow);
    return r;
}
