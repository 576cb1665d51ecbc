#pragma once
// The text tool: a frame dragged over the logo opens a text box there (tool toolTextBox), in
// which the user types with the platform's editing.

#include "RubberBand.h"
#include "editor/ToolId.h"

class CTextTool : public CEditTool {
public:
    int Id() const override { return toolText; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override { m_band.Draw(env, pDC); }

private:
    CRubberBand m_band;
};
