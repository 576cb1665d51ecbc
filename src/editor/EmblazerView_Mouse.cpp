// SPDX-License-Identifier: Apache-2.0
#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"
#include "resources/Cursors.h"

UINT CEmblazerView::CursorResourceOf(int tool)
{
    switch (tool)
    {
    case toolNone:
    case toolTextBox: return res::IDC_POINTER;
    case toolPen: return res::IDC_PENCIL;
    case toolBrush: return res::IDC_BRUSH;
    case toolEraser: return res::IDC_ERASER;
    case toolZoom: return res::IDC_MAGNIFY;
    case toolSelectArea:
    case toolText:
    case toolLine:
    case toolRectangle:
    case toolEllipse: return res::IDC_CROSS;
    case toolSelection: return res::IDC_POINTER; // off the frame
    case toolFill: return res::IDC_FILL;
    default: return 0;
    }
}

BOOL CEmblazerView::OnSetCursor(CPoint point)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    CEditTool* tool = GetEditTool();
    if (doc->m_nTool == toolSelection && tool && tool->Frame())
    {
        CRectTracker onWindow = *tool->Frame();
        const CPoint scroll = GetScrollPosition();
        onWindow.m_rect.OffsetRect(-scroll.x, -scroll.y);
        const int hit = onWindow.HitTest(point);
        if (hit != CRectTracker::hitNothing)
        {
            m_pCanvas->setCursor(QCursor(CRectTracker::CursorShapeFor(hit)));
            return TRUE;
        }
    }
    const UINT id = CursorResourceOf(doc->m_nTool);
    if (id == 0)
        return FALSE;
    m_pCanvas->setCursor(res::LoadCursorResource(id));
    return TRUE;
}

void CEmblazerView::OnMouseMove(UINT nFlags, CPoint point)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    const CPoint scroll = GetScrollPosition();
    if (doc->GetBitmap())
        if (CMainFrame* frame = MainFrame())
        {
            // The outermost two pixels count as outside, so that a mouse leaving the window
            // leaves the pane at "none".
            const CSize client = GetClientSize();
            const CRect inner(2, 2, client.cx - 2, client.cy - 2);
            if (inner.PtInRect(point))
                frame->ShowPosition(point.x + scroll.x, point.y + scroll.y);
            else
                frame->ShowPosition(-1, -1);
        }
    if (doc->m_nTool == toolZoom)
    {
        MoveZoomFrame(point);
        return;
    }
    if (CEditTool* tool = GetEditTool())
    {
        // A gesture whose button is no longer down lost its release to another window: it ends
        // where it was, and the mouse moves on as a hovering one.
        if (tool->InGesture() && !(nFlags & MK_LBUTTON))
            tool->OnLostRelease(m_toolEnv);
        if (CEditTool* current = GetEditTool())
            current->OnMove(m_toolEnv, ToolPoint{point + scroll, point, nFlags});
    }
}

void CEmblazerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return;
    if (doc->m_nTool == toolZoom)
    {
        ClickZoomFrame(point);
        return;
    }
    // A press while the last gesture still waits for its release: that release was lost.
    if (CEditTool* editTool = GetEditTool(); editTool && editTool->InGesture())
        editTool->OnLostRelease(m_toolEnv);
    const int tool = doc->m_nTool;
    if (tool != toolNone && tool != toolTextBox && tool != toolSelection)
    {
        TakeWholeUndoCopy();
        ++m_nUndoCount;
    }
    if (CEditTool* editTool = GetEditTool())
        editTool->OnPress(m_toolEnv, ToolPoint{point + GetScrollPosition(), point, nFlags});
}

void CEmblazerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (CEditTool* tool = GetEditTool())
        tool->OnRelease(m_toolEnv, ToolPoint{point + GetScrollPosition(), point, nFlags});
}

void CEmblazerView::OnHScroll()
{
    // A tool's frame is drawn at its logo place with every paint, so the scrolled picture
    // carries it; the zoom frame stays under the mouse, at its window place.
    CEmblazerDoc* doc = GetDocument();
    if (doc && doc->m_nTool == toolZoom)
        m_pCanvas->update();
}

void CEmblazerView::OnVScroll()
{
    OnHScroll();
}
