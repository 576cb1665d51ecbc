// SPDX-License-Identifier: Apache-2.0
#include "SelectionTool.h"
#include "ToolEnvironment.h"
#include "framework/Gdi.h"
#include "framework/UserInterface.h"

namespace {

// Holds a framed picture over the logo and lands it where a drag leaves it. A press inside the
// frame starts the move, moves shift only the frame and its overlay, and Place draws the picture
// into the logo. A press outside drops the picture. m_tracker.m_rect is the shared state: once it
// is empty there is nothing to draw, commit or end, so each way out clears it.
CRect Around(CRect r)
{
    r.InflateRect(1, 1);
    return r;
}

void DrawPicture(CDC& target, const QImage& picture, CPoint at)
{
    // Declared before the DC that selects it, so it is destroyed after it.
    CBitmap bitmap;
    if (picture.isNull() || !bitmap.CreateFromImage(picture, target.IsMonochrome()))
        return;
    CDC source;
    source.CreateCompatibleDC(&target);
    source.SelectObject(&bitmap);
    target.BitBlt(at.x, at.y, picture.width(), picture.height(), &source, 0, 0, SRCCOPY);
}

} // namespace

CSelectionTool::CSelectionTool(const CRect& rect, const QImage& picture, const QImage& onClipboard, bool pasted,
                               bool selectAll)
    : m_tracker(rect, CRectTracker::dottedLine), m_picture(picture), m_clipboard(onClipboard), m_bPasted(pasted),
      m_bSelectAll(selectAll)
{
}

void CSelectionTool::OnPress(CToolEnv& env, const ToolPoint& p)
{
    if (m_bMoving)
        OnLostRelease(env);
    if (m_tracker.m_rect.IsRectEmpty() || m_tracker.HitTest(p.pt) == CRectTracker::hitNothing)
    {
        env.RepaintAll();
        // Emptied before SetTool, which ends this tool first: OnEnd then finds nothing left to do.
        m_tracker.m_rect = CRect();
        m_picture = QImage();
        EmptyOwnClipboard(env);
        env.SetTool(toolNone, "None");
        return;
    }
    m_tracker.m_nStyle = CRectTracker::solidLine;
    if (!m_bPasted)
    {
        // The picture is the logo's dots as they are now; the source turns white.
        CDC& logo = env.Logo();
        const CRect r = m_tracker.m_rect;
        if (QImage* surface = logo.Surface())
            m_picture = surface->copy(r.left, r.top, r.Width(), r.Height());
        // Only after the copy, or m_picture would hold white dots.
        logo.FillSolidRect(r, RGB(255, 255, 255));
    }
    env.LogoEdited();
    env.Repaint(Around(m_tracker.m_rect));
    // A corner at (10,20) pressed at (14,26) gives a grab of (4,6); a move to (30,30) then puts
    // the corner at (26,24).
    m_ptGrab = p.pt - m_tracker.m_rect.TopLeft();
    m_bMoving = true;
}

void CSelectionTool::OnMove(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bMoving)
        return;
    CRect& rect = m_tracker.m_rect;
    env.RepaintOverlay(Around(rect));
    const CPoint corner = p.pt - m_ptGrab;
    rect.OffsetRect(corner.x - rect.left, corner.y - rect.top);
    env.RepaintOverlay(Around(rect));
}

void CSelectionTool::OnRelease(CToolEnv& env, const ToolPoint& p)
{
    if (!m_bMoving)
        return;
    OnMove(env, p);
    Place(env);
}

void CSelectionTool::OnLostRelease(CToolEnv& env)
{
    if (m_bMoving)
        Place(env);
}

void CSelectionTool::Place(CToolEnv& env)
{
    // Cleared first, since SetTool below ends this tool and OnCommit would place the picture
    // again.
    m_bMoving = false;
    DrawPicture(env.Logo(), m_picture, m_tracker.m_rect.TopLeft());
    m_picture = QImage();
    m_tracker.m_rect = CRect();
    EmptyOwnClipboard(env);
    env.LogoEdited();
    env.RepaintAll();
    env.SetTool(toolNone, "None");
}

void CSelectionTool::EmptyOwnClipboard(CToolEnv& env)
{
    IUserInterface& ui = env.Ui();
    const QImage now = ui.GetClipboardBitmap();
    if (now.isNull())
        return;
    // QImage equality needs equal formats, so both sides are converted first. With m_clipboard
    // null, whatever picture is there is removed.
    if (m_clipboard.isNull()
        || now.convertToFormat(QImage::Format_RGB32) == m_clipboard.convertToFormat(QImage::Format_RGB32))
        ui.SetClipboardBitmap(QImage());
}

void CSelectionTool::OnEnd(CToolEnv& env)
{
    OnCommit(env);
    // A move that was still open has been placed and has left the frame empty. Otherwise the logo
    // stays as it is, even for a paste not yet placed.
    if (m_tracker.m_rect.IsRectEmpty())
        return;
    CRect dirty = m_tracker.m_rect;
    m_tracker.m_nStyle = 0;
    if (!m_bSelectAll)
        dirty.InflateRect(1, 1);
    env.Repaint(dirty);
    m_tracker.m_rect = CRect();
}

// Unlike Place, this leaves the clipboard alone: it holds what Cut or Copy took.
void CSelectionTool::Release(CToolEnv& env)
{
    env.RepaintAll();
    m_tracker.m_rect = CRect();
    m_picture = QImage();
    m_bMoving = false;
}

void CSelectionTool::DrawOverlay(CToolEnv&, CDC* pDC)
{
    const CRect& rect = m_tracker.m_rect;
    if (rect.IsRectEmpty())
        return;
    // A picture being moved, or one pasted and not yet placed, shows at the frame's place.
    if (m_bMoving || m_bPasted)
        DrawPicture(*pDC, m_picture, rect.TopLeft());
    m_tracker.Draw(pDC);
}
