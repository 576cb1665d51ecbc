// SPDX-License-Identifier: Apache-2.0
#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "LogoRefit.h"
#include "app/ChildFrame.h"
#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"

void CEmblazerView::RefitLogo(int width, int height, int placement)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap() || width <= 0 || height <= 0)
        return;
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    // The magnified area belongs to the old size: the refitted logo is shown whole.
    if (m_bZoomed)
        OnZoomNormal();
    const CSize oldSize = doc->m_bitmap.GetSize();
    const CSize newSize(width, height);

    // The new picture in the logo surface's format, white where the placement leaves it.
    CBitmap picture;
    CDC composer;
    if (!refit::ComposeNew(m_dcLogo, oldSize, newSize, placement, picture, composer))
        return;

    // The surfaces go with the old bitmap and are rebuilt on the new one.
    if (doc->m_pMemDC == &m_dcLogo)
        doc->m_pMemDC = nullptr;
    m_dcLogo.DeleteDC();
    m_dcUndo.DeleteDC();
    m_bmpUndo.DeleteObject();
    m_bSurfacesReady = FALSE;
    doc->ReplaceBitmap(&picture);
    CDC logo;
    logo.CreateCompatibleDC(&composer);
    logo.SelectObject(&doc->m_bitmap);
    logo.BitBlt(0, 0, width, height, &composer, 0, 0, SRCCOPY);
    doc->m_nWidth = width;
    doc->m_nHeight = height;
    PrepareSurfaces();

    m_pCanvas->SetContentSize(width, height);
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->FitToView();
    if (CEmblazerApp* app = TheApp())
        if (CMainFrame* main = app->GetMainFrame())
            main->ShowSize(width, height);
    // The logo on screen is no longer the one in its file.
    doc->SetModifiedFlag();
    m_sender.m_bPrinterLogoCurrent = FALSE;
    // The undo copy went with the old surfaces: Undo has nothing to give back.
    m_nUndoCount = 0;
    doc->UpdateAllViews(nullptr);
}
