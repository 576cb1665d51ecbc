#include "ShapeTool.h"
#include "ToolEnvironment.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"

#include <algorithm>

void CShapeTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (!view.m_bShapeStarted)
    {
        env.LogoEdited();
        view.m_ptShapeStart = p.pt;
        view.m_bShapeStarted = TRUE;
        return;
    }
    CDC& logo = env.Logo();
    CPen pen(PS_SOLID, env.Doc().m_nPenWidth, RGB(0, 0, 0));
    CPen* oldPen = logo.SelectObject(&pen);
    const int oldMode = logo.SetROP2(FinalMode());
    DrawShape(&logo, view.m_ptShapeStart, p.pt);
    logo.SetROP2(oldMode);
    logo.SelectObject(oldPen);
    env.LogoEdited();
    ResetShape(env);
    env.RepaintAll();
}

void CShapeTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (!view.m_bShapeStarted || view.m_ptShapeStart.x <= 0 || view.m_ptShapeStart.y <= 0)
        return;
    CRect dirty = BandRect(env, view.m_ptShapeStart, p.pt);
    if (view.m_ptShapeLast.x > 0 && view.m_ptShapeLast.y > 0)
        env.RepaintOverlay(BandRect(env, view.m_ptShapeStart, view.m_ptShapeLast));
    env.RepaintOverlay(dirty);
    view.m_ptShapeLast = p.pt;
}

void CShapeTool::OnEnd(CToolEnv& env)
{
    ResetShape(env);
    env.Doc().SetPenWidth(1);
    env.RepaintOverlay(CRect(0, 0, env.LogoSize().cx, env.LogoSize().cy));
}

void CShapeTool::DrawOverlay(CToolEnv& env, CDC* pDC)
{
    CEmblazerView& view = env.View();
    const CPoint a = view.m_ptShapeStart, b = view.m_ptShapeLast;
    if (!view.m_bShapeStarted || a.x <= 0 || a.y <= 0 || b.x <= 0 || b.y <= 0)
        return;
    // The band is black whatever the document's pen (white after the eraser), so that the mode
    // that keeps black shows it.
    CPen pen(PS_SOLID, env.Doc().m_nPenWidth, RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&pen);
    const int oldMode = pDC->SetROP2(BandMode());
    DrawShape(pDC, a, b);
    pDC->SetROP2(oldMode);
    pDC->SelectObject(oldPen);
}

CRect CShapeTool::BandRect(CToolEnv& env, CPoint a, CPoint b) const
{
    const int grow = env.Doc().m_nPenWidth + 2;
    CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    r.InflateRect(grow, grow);
    return r;
}

void CShapeTool::ResetShape(CToolEnv& env)
{
    CEmblazerView& view = env.View();
    view.m_ptShapeStart = CPoint(0, 0);
    view.m_ptShapeLast = CPoint(0, 0);
    view.m_bShapeStarted = FALSE;
}
