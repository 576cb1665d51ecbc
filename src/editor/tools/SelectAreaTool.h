#pragma once
// The area selection: a frame dragged over the logo puts that part of the logo on the clipboard
// and holds it as the selection (tool toolSelection).

#include "RubberBand.h"
#include "editor/ToolId.h"

class CSelectAreaTool : public CEditTool {
public:
    int Id() const override { return toolSelectArea; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    bool InGesture() const override { return m_band.IsActive(); }
    void OnLostRelease(CToolEnv& env) override;
    // A band cut short selects nothing.
    void OnCommit(CToolEnv& env) override { m_band.Drop(env); }
    void DrawOverlay(CToolEnv&, CDC* pDC) override { m_band.Draw(pDC); }

private:
    void Select(CToolEnv& env, CRect rect);

    CRubberBand m_band;
};
