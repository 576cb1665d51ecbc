// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frame of a rectangle chosen on a window: its style, its outline on a surface, and which
// part of it a point lies on (for the sizing and moving cursors). The interactive dragging is
// the caller's: it sets m_rect as the mouse moves.

#include "Geometry.h"
#include "Types.h"
#include <Qt>

class CDC;

class CRectTracker {
public:
    enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16, hatchInside = 32 };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(const CRect& rect, UINT style) : m_rect(rect), m_nStyle(style) {}

    // The outline just inside m_rect: dotted (alternating black and white, seen on any picture)
    // or solid black, with sizing handles for the resize styles. Nothing for an empty rectangle.
    void Draw(CDC* pDC) const;
    // The part of the frame under point, in m_rect's coordinates.
    int HitTest(CPoint point) const;
    // The cursor for a hit code: sizing over a handle or an edge, moving inside, none elsewhere.
    static Qt::CursorShape CursorShapeFor(int hit);

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = 4;

private:
    bool HasHandles() const { return (m_nStyle & (resizeInside | resizeOutside)) != 0; }
    CRect HandleRect(int hit) const;
};
