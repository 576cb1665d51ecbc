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
    void OnEnd(CToolEnv& env) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;

    bool IsCapturing() const { return m_bCapture; }

protected:
    // The window area a segment of the current stroke covers.
    CRect SegmentRect(CToolEnv& env, CPoint a, CPoint b) const;

    bool m_bCapture = false;
};
