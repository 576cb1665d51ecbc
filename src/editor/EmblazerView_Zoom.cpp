// SPDX-License-Identifier: Apache-2.0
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
#include <cstring>
#include <vector>

namespace {

// The magnified window is at most this many pixels square.
constexpr int kZoomWindow = 360;

} // namespace

int CEmblazerView::ZoomFactorOf(int percent)
{
    // 0 below 100 %: no magnification to give (the caller refuses it).
    return percent / 100;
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
    if (factor < 1)
    {
        Ui().MessageBox(this, CString("A zoom below 100% magnifies nothing: choose from 100% to 1000%."),
                        CString("Custom Zoom"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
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
    m_ptZoomOrigin = origin;
    m_ptZoomScroll = GetScrollPosition();
    const int size = m_nZoomFactor * m_nZoomDots;
    SetScrollSizes(CSize(size, size));
    ResizeParentToFit();
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->EnableClose(FALSE);
}

CPoint CEmblazerView::ZoomAreaDot() const
{
    return m_ptZoomOrigin + m_ptZoomScroll;
}

CPoint CEmblazerView::MagnifiedDot(CPoint p) const
{
    const int f = std::max(1, m_nZoomFactor);
    auto cell = [f](int v) { return v >= 0 ? v / f : -((f - 1 - v) / f); };
    return ZoomAreaDot() + CPoint(cell(p.x), cell(p.y));
}

CRect CEmblazerView::MagnifiedRect(const CRect& dots) const
{
    const int f = m_nZoomFactor, size = f * m_nZoomDots;
    const CPoint base = ZoomAreaDot();
    CRect shown(f * (dots.left - base.x), f * (dots.top - base.y), f * (dots.right - base.x), f * (dots.bottom - base.y));
    CRect visible;
    visible.IntersectRect(shown, CRect(0, 0, size, size));
    return visible;
}

void CEmblazerView::DrawMagnified(CDC* pDC)
{
    QImage* out = pDC->Surface();
    const QImage* logo = m_dcLogo.Surface();
    if (!out || !logo)
        return;
    const int f = m_nZoomFactor, size = f * m_nZoomDots;
    CRect clip, area;
    pDC->GetClipBox(&clip);
    if (!area.IntersectRect(clip, CRect(0, 0, std::min(size, out->width()), std::min(size, out->height()))))
        return;
    // Each dot of the area becomes a sharp f x f block; where the area passes the logo's edge the
    // picture is white. One row of blocks is built once and copied to each of its pixel rows.
    const CPoint base = ZoomAreaDot();
    const QRgb white = qRgb(255, 255, 255);
    std::vector<QRgb> line(size_t(area.Width()));
    for (int j = area.top / f; j * f < area.bottom; ++j)
    {
        const int y = base.y + j;
        const auto* row = y >= 0 && y < logo->height() ? reinterpret_cast<const QRgb*>(logo->constScanLine(y)) : nullptr;
        for (int px = area.left; px < area.right; ++px)
        {
            const int x = base.x + px / f;
            line[size_t(px - area.left)] = row && x >= 0 && x < logo->width() ? row[x] : white;
        }
        for (int py = std::max(area.top, j * f); py < std::min(area.bottom, (j + 1) * f); ++py)
            std::memcpy(reinterpret_cast<QRgb*>(out->scanLine(py)) + area.left, line.data(), line.size() * sizeof(QRgb));
    }
}

void CEmblazerView::ToggleMagnifiedCell(CPoint logical)
{
    // A cell is its logo dot: it changes in the logo itself. A cell beyond the logo's edge, or a
    // dot of another colour, stays as it is.
    CEmblazerDoc* doc = GetDocument();
    const CPoint dot = MagnifiedDot(logical);
    const CSize size = m_dcLogo.GetSurfaceSize();
    if (!doc || dot.x < 0 || dot.y < 0 || dot.x >= size.cx || dot.y >= size.cy)
        return;
    const COLORREF c = m_dcLogo.GetPixel(dot);
    if (c != RGB(255, 255, 255) && c != RGB(0, 0, 0))
        return;
    m_dcLogo.SetPixel(dot, c == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    doc->SetModifiedFlag();
    m_sender.m_bPrinterLogoCurrent = FALSE;
    CRect changed(dot.x, dot.y, dot.x + 1, dot.y + 1);
    doc->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(&changed), nullptr);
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
