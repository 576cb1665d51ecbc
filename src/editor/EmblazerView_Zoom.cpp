#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "app/ChildFrame.h"
#include "dialogs/ZoomDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// The magnified window is at most this many pixels square.
constexpr int kZoomWindow = 360;

} // namespace

int CEmblazerView::ZoomFactorOf(int percent)
{
    // Below 100 % there is no magnification to give: such a value magnifies at 100 %.
    return std::max(1, percent / 100);
}

int CEmblazerView::ZoomDotsOf(int factor)
{
    return kZoomWindow / std::max(1, factor);
}

void CEmblazerView::OnZoomLarge()
{
    EndCurrentTool();
    BeginZoomChoice(4, 90);
}

void CEmblazerView::OnZoomCustom()
{
    EndCurrentTool();
    CZoomDlg dlg(this, 1);
    if (dlg.DoModal() != IDOK)
        return;
    const int factor = ZoomFactorOf(dlg.m_nZoom);
    BeginZoomChoice(factor, ZoomDotsOf(factor));
}

void CEmblazerView::BeginZoomChoice(int factor, int dots)
{
    m_nZoomFactor = std::max(1, factor);
    m_nZoomDots = dots;
    m_sizeZoomFrame = CSize(dots, dots);
    m_zoomTracker.m_nStyle = CRectTracker::dottedLine;
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    ChangeTool(toolZoom, "Zoom");
    doc->UpdateAllViews(nullptr);
}

void CEmblazerView::MoveZoomFrame(CPoint window)
{
    const CPoint scroll = GetScrollPosition();
    auto repaint = [&](CRect r) {
        r.OffsetRect(scroll.x, scroll.y);
        m_pCanvas->update(QRect(r.left, r.top, r.Width(), r.Height()));
    };
    repaint(m_zoomTracker.m_rect);
    const int d = m_nZoomDots / 4;
    CRect r(window.x - d, window.y - d, 0, 0);
    r.right = r.left + m_sizeZoomFrame.cx;
    r.bottom = r.top + m_sizeZoomFrame.cy;
    r.InflateRect(1, 1);
    m_zoomTracker.m_rect = r;
    repaint(r);
}

void CEmblazerView::ClickZoomFrame(CPoint window)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    MoveZoomFrame(window);
    CRect r = m_zoomTracker.m_rect;
    r.InflateRect(-1, -1);
    m_ptZoomOrigin = r.TopLeft();
    m_ptZoomScroll = GetScrollPosition();
    const CSize client = GetClientSize();
    if (r.right > client.cx || r.bottom > client.cy)
    {
        ChangeTool(toolNone, "None");
        return;
    }
    EnterZoom(m_ptZoomOrigin);
    // Magnified from here on: whatever runs while the screen settles (a paint, the focus that the
    // click gives the view) sees the magnified picture and its size.
    m_bZoomed = TRUE;
    Ui().HoldFor(100);
    ChangeTool(toolNone, "None");
    Ui().HoldFor(100);
    doc->UpdateAllViews(nullptr);
}

void CEmblazerView::EnterZoom(CPoint origin)
{
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    const int factor = m_nZoomFactor, dots = m_nZoomDots, size = factor * dots;
    // The dots the window showed there; white where it showed no logo.
    const CPoint from = origin + GetScrollPosition();
    CBitmap areaBitmap;
    CDC area;
    area.CreateCompatibleDC(&m_dcLogo);
    if (!areaBitmap.CreateCompatibleBitmap(&m_dcLogo, dots, dots))
        return;
    area.SelectObject(&areaBitmap);
    area.FillSolidRect(0, 0, dots, dots, RGB(255, 255, 255));
    area.BitBlt(0, 0, dots, dots, &m_dcLogo, from.x, from.y, SRCCOPY);

    SetScrollSizes(CSize(size, size));
    ResizeParentToFit();
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->EnableClose(FALSE);

    // Each dot becomes a factor x factor block, sharp at every factor.
    m_dcZoom.SelectObject(static_cast<CBitmap*>(nullptr));
    m_dcZoom.CreateCompatibleDC(&m_dcLogo);
    if (!m_bmpZoom.CreateCompatibleBitmap(&m_dcLogo, size, size))
        return;
    m_dcZoom.SelectObject(&m_bmpZoom);
    m_dcZoom.StretchBlt(0, 0, size, size, &area, 0, 0, dots, dots, SRCCOPY);
}

void CEmblazerView::ToggleMagnifiedCell(CPoint logical)
{
    if (CEmblazerDoc* doc = GetDocument())
        doc->SetModifiedFlag();
    m_bPrinterLogoCurrent = FALSE;
    const CRect cell = CellRect(logical);
    const COLORREF c = m_dcZoom.GetPixel(logical);
    if (c == RGB(255, 255, 255))
        m_dcZoom.FillSolidRect(cell, RGB(0, 0, 0));
    else if (c == RGB(0, 0, 0))
        m_dcZoom.FillSolidRect(cell, RGB(255, 255, 255));
    else
        return;
    m_pCanvas->update(QRect(cell.left, cell.top, cell.Width(), cell.Height()));
}

CRect CEmblazerView::CellRect(int x, int y) const
{
    const int f = m_nZoomFactor;
    const int left = f * (x / f), top = f * (y / f);
    return CRect(left, top, left + f, top + f);
}

void CEmblazerView::LeaveZoom()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    SetScrollSizes(CSize(doc->m_nWidth, doc->m_nHeight));
    // Every dot of the area goes back, changed or not. A cell is read one pixel inside its
    // corner; a one-pixel cell at its only pixel.
    const CPoint base = m_ptZoomOrigin + m_ptZoomScroll;
    const int f = m_nZoomFactor, inset = f > 1 ? 1 : 0;
    for (int j = 0; j < m_nZoomDots; ++j)
        for (int i = 0; i < m_nZoomDots; ++i)
        {
            const COLORREF c = m_dcZoom.GetPixel(f * i + inset, f * j + inset);
            if (c != CLR_INVALID)
                m_dcLogo.SetPixel(base.x + i, base.y + j, c); // dots outside the logo are ignored
        }
    ResizeParentToFit();
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->EnableClose(TRUE);
    // Back where the area was chosen.
    if (QScrollArea* scroll = GetScrollArea())
    {
        scroll->horizontalScrollBar()->setValue(m_ptZoomScroll.x);
        scroll->verticalScrollBar()->setValue(m_ptZoomScroll.y);
    }
}

void CEmblazerView::OnZoomNormal()
{
    EndCurrentTool();
    LeaveZoom();
    m_bZoomed = FALSE;
    m_zoomTracker.m_rect.SetRectEmpty();
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    ChangeTool(toolNone, "None");
    doc->UpdateAllViews(nullptr);
}

void CEmblazerView::OnShowGrid()
{
    m_bShowGrid = !m_bShowGrid;
    if (CEmblazerDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr);
}

void CEmblazerView::DrawGrid(CDC* pDC)
{
    const int f = m_nZoomFactor, size = f * m_nZoomDots;
    // One-pixel cells leave no room for a line: a grid there would hide every dot.
    if (f < 2)
        return;
    CRect clip, area;
    pDC->GetClipBox(&clip);
    if (!area.IntersectRect(clip, CRect(0, 0, size + 1, size + 1)))
        return;
    // One-pixel lines at every multiple of the factor, from 0 to the whole size, as far as the
    // paint reaches; each line is the width (or height) of the picture.
    const int spanLeft = area.left, spanRight = std::min(area.right, size);
    const int spanTop = area.top, spanBottom = std::min(area.bottom, size);
    const int first = (area.top + f - 1) / f, lastRow = std::min(m_nZoomDots, (area.bottom - 1) / f);
    for (int i = first; i <= lastRow; ++i)
        pDC->FillSolidRect(spanLeft, i * f, spanRight - spanLeft, 1, m_crGrid);
    const int firstCol = (area.left + f - 1) / f, lastCol = std::min(m_nZoomDots, (area.right - 1) / f);
    for (int i = firstCol; i <= lastCol; ++i)
        pDC->FillSolidRect(i * f, spanTop, 1, spanBottom - spanTop, m_crGrid);
}
