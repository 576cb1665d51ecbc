#include "SelectionTool.h"
#include "ToolEnvironment.h"
#include "editor/EmblazerView.h"
#include "framework/UserInterface.h"

void CSelectionTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    CEmblazerView& view = env.View();
    CRectTracker& tracker = view.m_selectTracker;
    if (tracker.HitTest(p.pt) == CRectTracker::hitNothing)
    {
        env.RepaintAll();
        tracker.m_rect = CRect();
        env.Ui().SetClipboardBitmap(QImage());
        view.m_bPastedSelection = FALSE;
        view.m_bSelectAll = FALSE;
        env.SetTool(toolNone, "None");
        return;
    }
    tracker.m_nStyle = CRectTracker::solidLine;
    m_moving = env.Ui().GetClipboardBitmap();
    if (!view.m_bPastedSelection)
        view.EraseRect(tracker.m_rect);
    view.m_bPastedSelection = FALSE;
    env.LogoEdited();
    CRect dirty = tracker.m_rect;
    dirty.InflateRect(1, 1);
    env.Repaint(dirty);
    m_ptGrab = p.pt - tracker.m_rect.TopLeft();
    m_bMoving = true;
}

void CSelectionTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bMoving)
        return;
    CRect& rect = env.View().m_selectTracker.m_rect;
    CRect dirty = rect;
    dirty.InflateRect(1, 1);
    env.RepaintOverlay(dirty);
    const CPoint corner = p.pt - m_ptGrab;
    rect.OffsetRect(corner.x - rect.left, corner.y - rect.top);
    dirty = rect;
    dirty.InflateRect(1, 1);
    env.RepaintOverlay(dirty);
}

void CSelectionTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bMoving)
        return;
    OnMove(env, p);
    m_bMoving = false;
    m_moving = QImage();
    CEmblazerView& view = env.View();
    view.PasteClipboardAt(view.m_selectTracker.m_rect);
    view.m_selectTracker.m_rect = CRect();
    view.m_bSelectAll = FALSE;
    env.LogoEdited();
    env.RepaintAll();
    env.SetTool(toolNone, "None");
}

void CSelectionTool::DrawOverlay(CToolEnv& env, CDC* pDC)
{
    CEmblazerView& view = env.View();
    const CRect& rect = view.m_selectTracker.m_rect;
    // A picture being moved, or one pasted and not yet placed, shows at the frame's place.
    QImage shown = m_bMoving ? m_moving : view.m_bPastedSelection ? view.m_imgPastePreview : QImage();
    if (!shown.isNull())
    {
        CBitmap picture;
        if (picture.CreateFromImage(shown, false))
        {
            CDC source;
            source.CreateCompatibleDC(pDC);
            source.SelectObject(&picture);
            pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &source, 0, 0, SRCCOPY);
        }
    }
}

void CSelectionTool::EndSelection(CToolEnv& env)
{
    CEmblazerView& view = env.View();
    CRect dirty = view.m_selectTracker.m_rect;
    view.m_selectTracker.m_nStyle = 0;
    if (view.m_bSelectAll)
        view.m_bSelectAll = FALSE;
    else
        dirty.InflateRect(1, 1);
    env.Repaint(dirty);
}
