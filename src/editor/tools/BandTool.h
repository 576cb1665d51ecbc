// SPDX-License-Identifier: Apache-2.0
#pragma once
// A tool whose gesture is a frame dragged over the logo (the area selection, the text tool): the
// band follows the mouse, and the frame it ends with goes to OnBand. A band cut short by a
// command goes without a frame.

#include "RubberBand.h"

class CBandTool : public CEditTool {
public:
    void OnPress(CToolEnv& env, const ToolPoint& p) override { m_band.Begin(env, p.pt); }
    void OnMove(CToolEnv& env, const ToolPoint& p) override { m_band.Follow(env, p.pt); }
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    bool InGesture() const override { return m_band.IsActive(); }
    void OnLostRelease(CToolEnv& env) override;
    void OnCommit(CToolEnv& env) override { m_band.Drop(env); }
    void DrawOverlay(CToolEnv&, CDC* pDC) override { m_band.Draw(pDC); }

protected:
    // The frame the drag ended with, normalised; empty when the drag made none.
    virtual void OnBand(CToolEnv& env, const CRect& rect) = 0;

private:
    CRubberBand m_band;
};
