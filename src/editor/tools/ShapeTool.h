// SPDX-License-Identifier: Apache-2.0
#pragma once
// The line, rectangle and ellipse, drawn with a solid black pen of the document's width in one of
// two ways: dragged (press, move, release: the shape is drawn at the release) or with two clicks
// (the first fixes the start, the mouse drags a rubber band on the window, the second click draws
// the shape). No band shows while the start lies in row 0 or column 0.

#include "editor/EditTool.h"

class CDC;

class CShapeTool : public CEditTool {
public:
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    bool InGesture() const override { return m_bPressed; }
    void OnLostRelease(CToolEnv& env) override;
    // A started shape whose band shows is drawn where the band is; one without a band is dropped.
    void OnCommit(CToolEnv& env) override;
    // As OnCommit, then the pen gets its width of 1 back.
    void OnEnd(CToolEnv& env) override;
    // Esc drops a started shape.
    void OnCancel(CToolEnv& env) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;

    bool IsStarted() const { return m_bStarted; }
    CPoint Start() const { return m_ptStart; }

    // A release nearer than this to the press, in both directions, is a click (a hand's jitter),
    // the first of the two-click form.
    static constexpr int kDragDots = 3;

protected:
    // The shape from a to b on a surface, with the pen already selected.
    virtual void DrawShape(CDC* pDC, CPoint a, CPoint b) const = 0;
    // The mixing mode of the final shape and of the rubber band.
    virtual int FinalMode() const = 0;
    virtual int BandMode() const = 0;

private:
    void DrawIntoLogo(CToolEnv& env, CPoint end);
    void DropShape(CToolEnv& env);
    bool BandShown() const;
    CRect BandRect(CToolEnv& env, CPoint a, CPoint b) const;

    CPoint m_ptStart{0, 0};
    CPoint m_ptLast{0, 0}; // the band's end, (0, 0) while none was drawn
    bool m_bStarted = false;
    bool m_bPressed = false; // the press that set the start is still down
};
