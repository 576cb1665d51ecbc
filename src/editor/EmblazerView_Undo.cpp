// SPDX-License-Identifier: Apache-2.0
// The one-level undo copy of the logo surface.

#include "EmblazerView.h"
#include "ToolId.h"
#include "document/EmblazerDoc.h"

#include <algorithm>

void CEmblazerView::TakeUndoCopy(int left, int top, int right, int bottom)
{
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    const int width = std::max(0, right - left);
    const int height = std::max(0, bottom - top);
    // The old copy may still be selected: a fresh bitmap replaces it before the old one goes.
    CBitmap copy;
    if (!copy.CreateCompatibleBitmap(&m_dcLogo, width, height))
        return;
    m_dcUndo.SelectObject(&copy);
    m_bmpUndo.DeleteObject();
    m_bmpUndo.Attach(copy.Detach());
    m_dcUndo.SelectObject(&m_bmpUndo);
    m_dcUndo.BitBlt(0, 0, width, height, &m_dcLogo, left, top, SRCCOPY);
    m_ptUndo = CPoint(left, top);
}

void CEmblazerView::OnEditUndo()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || m_nUndoCount == 0 || m_bZoomed)
        return;
    ChangeTool(toolNone);
    const CSize size = m_bmpUndo.GetSize();
    // A copy taken before the black-and-white conversion brings the coloured picture back whole,
    // on a colour surface again.
    if (!m_bmpUndo.IsMonochrome() && m_dcLogo.IsMonochrome() && size == m_dcLogo.GetSurfaceSize())
    {
        doc->m_bitmap.SetMonochrome(false);
        doc->m_bMonochrome = FALSE;
    }
    m_dcLogo.BitBlt(m_ptUndo.x, m_ptUndo.y, size.cx, size.cy, &m_dcUndo, 0, 0, SRCCOPY);
    doc->UpdateAllViews(nullptr);
    m_nUndoCount = 0;
    m_sender.m_bPrinterLogoCurrent = FALSE;
    // The dots differ from what the printer or the file may hold.
    doc->SetModifiedFlag();
}
