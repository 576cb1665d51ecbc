// SPDX-License-Identifier: Apache-2.0
#pragma once
// An open text box and its frame: a press outside the frame commits the text into the logo as
// black dots and closes the box; a press inside belongs to the box. Whatever ends the tool, or
// needs the logo as shown, commits the text the same way.

#include "editor/EditTool.h"
#include "editor/ToolId.h"
#include "framework/RectTracker.h"

class CTextBoxTool : public CEditTool {
public:
    CTextBoxTool() = default;
    explicit CTextBoxTool(const CRect& frame) : m_tracker(frame, CRectTracker::dottedLine) {}

    int Id() const override { return toolTextBox; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    // The text goes into the logo and the box closes; the tool becomes none.
    void OnCommit(CToolEnv& env) override;
    void OnEnd(CToolEnv& env) override { Commit(env); }
    void DrawOverlay(CToolEnv&, CDC* pDC) override { m_tracker.Draw(pDC); }
    const CRectTracker* Frame() const override { return m_tracker.m_rect.IsRectEmpty() ? nullptr : &m_tracker; }

private:
    void Commit(CToolEnv& env);

    CRectTracker m_tracker{CRect(), CRectTracker::dottedLine};
};
