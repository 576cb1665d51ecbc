#include "StrokeTool.h"
#include "ToolEnvironment.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"

#include <algorithm>

void CStrokeTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    env.LogoEdited();
    view.m_pStrokeCur = env.Doc().NewStroke();
    view.m_pStrokeCur->m_pointArray.push_back(p.pt);
    view.m_ptPrev = p.pt;
    m_bCapture = true;
}

void CStrokeTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (!m_bCapture || !view.m_pStrokeCur)
        return;
    view.m_pStrokeCur->m_pointArray.push_back(p.pt);
    env.RepaintOverlay(SegmentRect(env, view.m_ptPrev, p.pt));
    view.m_ptPrev = p.pt;
}

void CStrokeTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    if (!m_bCapture || !view.m_pStrokeCur)
        return;
    m_bCapture = false;
    CStroke* stroke = view.m_pStrokeCur;
    stroke->m_pointArray.push_back(p.pt);
    stroke->FinishStroke();
    stroke->DrawStroke(&env.Logo());
    env.LogoEdited(false);
    env.Doc().UpdateAllViews(nullptr, 0, stroke);
    view.m_pStrokeCur = nullptr;
}

void CStrokeTool::OnEnd(CToolEnv& env)
{
    // A stroke cut short by another tool still lands, as the release would have drawn it.
    if (m_bCapture)
        OnRelease(env, ToolPoint{env.View().m_ptPrev, CPoint(), 0});
}

void CStrokeTool::DrawOverlay(CToolEnv& env, CDC* pDC)
{
    CEmblazerView& view = env.View();
    if (m_bCapture && view.m_pStrokeCur)
        view.m_pStrokeCur->DrawStroke(pDC);
}

CRect CStrokeTool::SegmentRect(CToolEnv& env, CPoint a, CPoint b) const
{
    const int grow = env.Doc().m_nPenWidth + 2;
    CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    r.InflateRect(grow, grow);
    return r;
}
