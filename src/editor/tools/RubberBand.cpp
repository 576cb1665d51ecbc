#include "RubberBand.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"

#include <algorithm>

namespace {

CRect Spanned(CPoint a, CPoint b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

void CRubberBand::Begin(CToolEnv& env, CPoint p)
{
    m_bActive = true;
    m_ptAnchor = p;
    env.View().m_selectTracker.m_rect = CRect(p.x, p.y, p.x, p.y);
}

void CRubberBand::Follow(CToolEnv& env, CPoint p)
{
    if (!m_bActive)
        return;
    CRect& rect = env.View().m_selectTracker.m_rect;
    CRect dirty = rect;
    rect = Spanned(m_ptAnchor, p);
    dirty.InflateRect(1, 1);
    env.RepaintOverlay(dirty);
    CRect now = rect;
    now.InflateRect(1, 1);
    env.RepaintOverlay(now);
}

CRect CRubberBand::End(CToolEnv& env, CPoint p)
{
    if (!m_bActive)
        return CRect();
    Follow(env, p);
    m_bActive = false;
    return env.View().m_selectTracker.m_rect;
}

void CRubberBand::Draw(CToolEnv& env, CDC* pDC) const
{
    if (m_bActive)
        env.View().m_selectTracker.Draw(pDC);
}
