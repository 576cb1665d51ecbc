#pragma once
// The two-click shapes: the first click fixes the start point, the mouse then drags a rubber
// band on the window (not while the start lies in row 0 or column 0), the second click draws
// the shape into the logo with a solid black pen of the document's width.

#include "editor/EditTool.h"

class CDC;

class CShapeTool : public CEditTool {
public:
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    // Resets the shape and gives the pen its width of 1 back.
    void OnEnd(CToolEnv& env) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;

protected:
    // The shape from a to b on a surface, with the pen already selected.
    virtual void DrawShape(CDC* pDC, CPoint a, CPoint b) const = 0;
    // The mixing mode of the final shape and of the rubber band.
    virtual int FinalMode() const = 0;
    virtual int BandMode() const = 0;

private:
    CRect BandRect(CToolEnv& env, CPoint a, CPoint b) const;
    static void ResetShape(CToolEnv& env);
};
