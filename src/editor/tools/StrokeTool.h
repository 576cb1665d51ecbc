// SPDX-License-Identifier: Apache-2.0
#pragma once
// The freehand tools: a press starts a stroke of the document's pen, each move adds a point
// (shown on the window only), the release draws the whole stroke into the logo.

#include "editor/EditTool.h"

class CStroke;

class CStrokeTool : public CEditTool {
public:
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    bool InGesture() const override { return m_pStroke != nullptr; }
    // The stroke ends at its last point: it stops following a mouse whose button is up.
    void OnLostRelease(CToolEnv& env) override;
    // A stroke cut short still lands, as the release would have drawn it.
    void OnCommit(CToolEnv& env) override { OnLostRelease(env); }
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;

    // The area of a view that a stroke covers, pen width included.
    static CRect StrokeArea(const CStroke& stroke);

protected:
    // The window area a segment of the current stroke covers.
    CRect SegmentRect(CToolEnv& env, CPoint a, CPoint b) const;

    CStroke* m_pStroke = nullptr; // kept by the document's stroke list
    CPoint m_ptPrev;
};
