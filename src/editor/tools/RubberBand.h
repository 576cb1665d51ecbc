#pragma once
// The frame a press and drag draw in the view's selection tracker (logical coordinates, never
// inverted), shared by the area selection and the text tool.

#include "editor/EditTool.h"

class CToolEnv;

class CRubberBand {
public:
    void Begin(CToolEnv& env, CPoint p);
    void Follow(CToolEnv& env, CPoint p);
    // The frame drawn, normalised; empty when the drag made none.
    CRect End(CToolEnv& env, CPoint p);
    bool IsActive() const { return m_bActive; }
    void Draw(CToolEnv& env, CDC* pDC) const;

private:
    bool m_bActive = false;
    CPoint m_ptAnchor;
};
