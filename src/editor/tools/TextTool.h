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
    bool InGesture() const override { return m_band.IsActive(); }
    void OnLostRelease(CToolEnv& env) override;
    // A band cut short opens no box.
    void OnCommit(CToolEnv& env) override { m_band.Drop(env); }
    void DrawOverlay(CToolEnv&, CDC* pDC) override { m_band.Draw(pDC); }

private:
    void Open(CToolEnv& env, const CRect& rect);

    CRubberBand m_band;
};
