// SPDX-License-Identifier: Apache-2.0
#pragma once
// The frame a press and drag draw over the logo (logical coordinates, never inverted, dotted),
// shared by the area selection and the text tool.

#include "editor/EditTool.h"
#include "framework/RectTracker.h"

class CToolEnv;

class CRubberBand {
public:
    void Begin(CToolEnv& env, CPoint p);
    void Follow(CToolEnv& env, CPoint p);
    // The frame drawn, normalised; empty when the drag made none. The band is gone afterwards.
    CRect End(CToolEnv& env, CPoint p);
    // The band ends where the mouse last was with the button down.
    CRect EndAtLast(CToolEnv& env) { return End(env, m_ptLast); }
    // The band goes without a frame.
    void Drop(CToolEnv& env);
    bool IsActive() const { return m_bActive; }
    void Draw(CDC* pDC) const;
    const CRectTracker& Tracker() const { return m_tracker; }

private:
    bool m_bActive = false;
    CPoint m_ptAnchor;
    CPoint m_ptLast;
    CRectTracker m_tracker{CRect(), CRectTracker::dottedLine};
};
