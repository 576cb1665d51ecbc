// SPDX-License-Identifier: Apache-2.0
#include "RectTracker.h"
#include "Gdi.h"

// Paints the frame of a rectangle and finds which part of it a point hits. Draw and HitTest both
// work on a normalized copy of m_rect, so a rectangle dragged backwards behaves like any other
// while the member keeps its orientation. Both take their squares from HandleRect, so the painted
// handles and the sensitive areas agree. CursorShapeFor turns the resulting hit code into a
// cursor.
void CRectTracker::Draw(CDC* pDC) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    if (!pDC || r.IsRectEmpty())
        return;
    const bool dotted = (m_nStyle & dottedLine) != 0;
    if (dotted || (m_nStyle & solidLine))
    {
        auto plot = [&](int x, int y, int step) {
            const bool black = !dotted || (step & 1) == 0;
            pDC->SetPixel(x, y, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
        };
        // The count runs on around the corners, so the dots keep alternating. A 4 by 3 rectangle
        // plots 4 + 2 + 3 + 1 = 10 pixels, each corner once.
        int step = 0;
        for (int x = r.left; x < r.right; ++x)
            plot(x, r.top, step++);
        for (int y = r.top + 1; y < r.bottom; ++y)
            plot(r.right - 1, y, step++);
        for (int x = r.right - 2; x >= r.left; --x)
            plot(x, r.bottom - 1, step++);
        for (int y = r.bottom - 2; y > r.top; --y)
            plot(r.left, y, step++);
    }
    if (HasHandles())
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit)
            pDC->FillSolidRect(HandleRect(hit), RGB(0, 0, 0));
}

CRect CRectTracker::HandleRect(int hit) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    const int s = m_nHandleSize;
    // Inside the rectangle for resizeInside, straddling outside for resizeOutside.
    const int out = (m_nStyle & resizeOutside) ? s : 0;
    // With s = 4 and sides at 10 and 30, inside handles start at 10 and 26, outside ones at 6 and
    // 30.
    const int left = r.left - out, right = r.right + out - s;
    const int top = r.top - out, bottom = r.bottom + out - s;
    const int midX = (r.left + r.right - s) / 2, midY = (r.top + r.bottom - s) / 2;
    switch (hit)
    {
    case hitTopLeft: return CRect(left, top, left + s, top + s);
    case hitTopRight: return CRect(right, top, right + s, top + s);
    case hitBottomRight: return CRect(right, bottom, right + s, bottom + s);
    case hitBottomLeft: return CRect(left, bottom, left + s, bottom + s);
    case hitTop: return CRect(midX, top, midX + s, top + s);
    case hitRight: return CRect(right, midY, right + s, midY + s);
    case hitBottom: return CRect(midX, bottom, midX + s, bottom + s);
    case hitLeft: return CRect(left, midY, left + s, midY + s);
    default: return CRect();
    }
}

int CRectTracker::HitTest(CPoint point) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return hitNothing;
    // Handles go before the middle because inside handles also lie within the rectangle. Corners
    // have the lowest codes, so they win where handles overlap on a small rectangle.
    if (HasHandles())
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit)
            if (HandleRect(hit).PtInRect(point))
                return hit;
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

Qt::CursorShape CRectTracker::CursorShapeFor(int hit)
{
    switch (hit)
    {
    case hitTopLeft:
    case hitBottomRight: return Qt::SizeFDiagCursor;
    case hitTopRight:
    case hitBottomLeft: return Qt::SizeBDiagCursor;
    case hitTop:
    case hitBottom: return Qt::SizeVerCursor;
    case hitLeft:
    case hitRight: return Qt::SizeHorCursor;
    case hitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}
