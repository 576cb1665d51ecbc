// SPDX-License-Identifier: Apache-2.0
#include "RubberBand.h"
#include "ToolEnvironment.h"

#include <algorithm>

namespace {

// Puts the corners in order: a drag from (9, 9) up to (2, 4) gives (2, 4, 9, 9).
CRect Spanned(CPoint a, CPoint b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// One dot more on each side gives even a frame without width an area to repaint: (5, 5, 5, 5)
// becomes (4, 4, 6, 6).
CRect Around(CRect r)
{
    r.InflateRect(1, 1);
    return r;
}

} // namespace

void CRubberBand::Begin(CToolEnv& env, CPoint p)
{
    // A band still active is repainted where it stood, or its frame would stay on the screen.
    if (m_bActive)
        env.RepaintOverlay(Around(m_tracker.m_rect));
    m_bActive = true;
    m_ptAnchor = p;
    m_ptLast = p;
    m_tracker.m_rect = CRect(p.x, p.y, p.x, p.y);
}

void CRubberBand::Follow(CToolEnv& env, CPoint p)
{
    if (!m_bActive)
        return;
    env.RepaintOverlay(Around(m_tracker.m_rect));
    m_tracker.m_rect = Spanned(m_ptAnchor, p);
    m_ptLast = p;
    env.RepaintOverlay(Around(m_tracker.m_rect));
}

CRect CRubberBand::End(CToolEnv& env, CPoint p)
{
    if (!m_bActive)
        return CRect();
    Follow(env, p);
    // Inactive before the last repaint is asked for, so the paint that follows wipes the frame and
    // Draw adds none.
    m_bActive = false;
    env.RepaintOverlay(Around(m_tracker.m_rect));
    const CRect drawn = m_tracker.m_rect;
    m_tracker.m_rect = CRect();
    return drawn;
}

void CRubberBand::Drop(CToolEnv& env)
{
    if (!m_bActive)
        return;
    m_bActive = false;
    env.RepaintOverlay(Around(m_tracker.m_rect));
    m_tracker.m_rect = CRect();
}

void CRubberBand::Draw(CDC* pDC) const
{
    if (m_bActive)
        m_tracker.Draw(pDC);
}
