#pragma once
// A held selection or pasted picture (its frame in the view's selection tracker, its dots on the
// clipboard). A press inside moves it: the source is cut (unless it came from Paste), the frame
// follows the mouse and the release draws the clipboard picture at the frame's corner, emptying
// the clipboard. A press outside drops it and empties the clipboard; the logo stays as it was.

#include "editor/EditTool.h"
#include "editor/ToolId.h"

#include <QImage>

class CSelectionTool : public CEditTool {
public:
    int Id() const override { return toolSelection; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    void OnEnd(CToolEnv& env) override { EndSelection(env); }
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;

    // The end of a held selection or of the area tool: the frame loses its dotted style and is
    // repainted away; the clipboard keeps the selection.
    static void EndSelection(CToolEnv& env);

private:
    bool m_bMoving = false;
    CPoint m_ptGrab; // the press point's offset from the frame's corner
    QImage m_moving; // the picture that follows the frame
};
