// SPDX-License-Identifier: Apache-2.0
#pragma once
// A held selection or pasted picture: its frame over the logo and its own copy of the picture.
// A press inside moves it: the source is cut (unless it came from Paste), the picture follows the
// frame and the release draws it at the frame's corner. A press outside drops it; the logo stays
// as it was. Moving or dropping empties the clipboard, unless another program has put something
// of its own there meanwhile.

#include "editor/EditTool.h"
#include "editor/ToolId.h"
#include "framework/RectTracker.h"

#include <QImage>

class CSelectionTool : public CEditTool {
public:
    // Holds nothing: a press anywhere drops it.
    CSelectionTool() = default;
    // rect in logo coordinates; picture the selection's dots in the logo's format (for a paste,
    // the picture cut to the logo's size); onClipboard what the clipboard held for it.
    CSelectionTool(const CRect& rect, const QImage& picture, const QImage& onClipboard, bool pasted, bool selectAll);

    int Id() const override { return toolSelection; }
    void OnPress(CToolEnv& env, const ToolPoint& p) override;
    void OnMove(CToolEnv& env, const ToolPoint& p) override;
    void OnRelease(CToolEnv& env, const ToolPoint& p) override;
    bool InGesture() const override { return m_bMoving; }
    // A move cut short lands where its frame is.
    void OnLostRelease(CToolEnv& env) override;
    void OnCommit(CToolEnv& env) override { OnLostRelease(env); }
    // The frame loses its dotted style and is repainted away; the clipboard keeps the selection.
    void OnEnd(CToolEnv& env) override;
    void DrawOverlay(CToolEnv& env, CDC* pDC) override;
    const CRectTracker* Frame() const override { return m_tracker.m_rect.IsRectEmpty() ? nullptr : &m_tracker; }

    CRect Rect() const { return m_tracker.m_rect; }
    const QImage& Picture() const { return m_picture; }
    bool IsPasted() const { return m_bPasted; }
    bool IsSelectAll() const { return m_bSelectAll; }
    // Cut and Copy have taken the selection: it holds nothing more and leaves no frame.
    void Release(CToolEnv& env);

private:
    void Place(CToolEnv& env);
    void EmptyOwnClipboard(CToolEnv& env);

    CRectTracker m_tracker{CRect(), CRectTracker::dottedLine};
    QImage m_picture;
    QImage m_clipboard;
    bool m_bPasted = false;
    bool m_bSelectAll = false;
    bool m_bMoving = false;
    CPoint m_ptGrab; // the press point's offset from the frame's corner
};
