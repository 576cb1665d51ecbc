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
    void OnEnd(CToolEnv& env) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override { m_band.Draw(env, pDC); }

private:
    CRubberBand m_band;
};
