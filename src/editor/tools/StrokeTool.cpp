// SPDX-License-Identifier: Apache-2.0
#include "StrokeTool.h"
#include "ToolEnvironment.h"
#include "document/EmblazerDoc.h"
#include "framework/Gdi.h"

#include <algorithm>

// Collects mouse points into a stroke and draws it into the logo in one go at the release. While
// m_pStroke is set, DrawOverlay shows the points so far and each move repaints just its own
// segment. The stroke object comes from env.NewStroke, and the release only lets go of the
// pointer.
void CStrokeTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    if (m_pStroke)
        OnLostRelease(env);
    env.LogoEdited();
    m_pStroke = env.NewStroke();
    m_pStroke->m_pointArray.push_back(p.pt);
    m_ptPrev = p.pt;
}

void CStrokeTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    if (!m_pStroke)
        return;
    m_pStroke->m_pointArray.push_back(p.pt);
    env.RepaintOverlay(SegmentRect(env, m_ptPrev, p.pt));
    m_ptPrev = p.pt;
}

void CStrokeTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_pStroke)
        return;
    CStroke* stroke = m_pStroke;
    // Cleared before the stroke is drawn, so that the repaint StrokeDrawn asks for finds no
    // overlay.
    m_pStroke = nullptr;
    stroke->m_pointArray.push_back(p.pt);
    stroke->FinishStroke();
    stroke->DrawStroke(&env.Logo());
    // The press has already marked the document modified.
    env.LogoEdited(false);
    env.StrokeDrawn(*stroke);
}

void CStrokeTool::OnLostRelease(CToolEnv& env)
{
    // Adds the last point once more, which leaves the stroke's path as it was.
    if (m_pStroke)
        OnRelease(env, ToolPoint{m_ptPrev, CPoint(), 0});
}

void CStrokeTool::DrawOverlay(CToolEnv&, CDC* pDC)
{
    if (!m_pStroke || m_pStroke->m_pointArray.empty())
        return;
    // A paint during the drag covers the last segments: the others would only be clipped away.
    CRect clip;
    pDC->GetClipBox(&clip);
    const std::vector<CPoint>& points = m_pStroke->m_pointArray;
    const int reach = int(m_pStroke->m_nPenWidth) / 2 + 1;
    CPen pen(PS_SOLID, int(m_pStroke->m_nPenWidth), m_pStroke->m_color);
    CPen* old = pDC->SelectObject(&pen);
    // The loop below needs two points, so a lone one gets a line onto itself.
    if (points.size() == 1)
    {
        pDC->MoveTo(points[0]);
        pDC->LineTo(points[0]);
    }
    for (size_t i = 1; i < points.size(); ++i)
    {
        const CPoint a = points[i - 1], b = points[i];
        // Width 4 gives a reach of 3: the segment (10,10) to (20,10) spans (7,7,24,14).
        const CRect span(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach + 1,
                         std::max(a.y, b.y) + reach + 1);
        CRect shown;
        if (!shown.IntersectRect(span, clip))
            continue;
        pDC->MoveTo(a);
        pDC->LineTo(b);
    }
    pDC->SelectObject(old);
}

CRect CStrokeTool::StrokeArea(const CStroke& stroke)
{
    if (stroke.m_pointArray.empty())
        return CRect();
    const CPoint first = stroke.m_pointArray.front();
    // Starts at the first point: a rectangle starting at zero would pull (0, 0) into the area.
    CRect r(first.x, first.y, first.x, first.y);
    for (const CPoint& q : stroke.m_pointArray)
    {
        r.left = std::min(r.left, q.x);
        r.top = std::min(r.top, q.y);
        r.right = std::max(r.right, q.x);
        r.bottom = std::max(r.bottom, q.y);
    }
    // A pen reaches half its width beyond each point on either side; the right and bottom edges
    // are exclusive.
    const int grow = int(stroke.m_nPenWidth) / 2 + 2;
    // Width 4 with (10,10) and (20,15) gives (10,10,21,16), grown by 4 to (6,6,25,20).
    r.right += 1;
    r.bottom += 1;
    r.InflateRect(grow, grow);
    return r;
}

CRect CStrokeTool::SegmentRect(CToolEnv& env, CPoint a, CPoint b) const
{
    const int grow = env.PenWidth() + 2;
    CRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    r.InflateRect(grow, grow);
    return r;
}
