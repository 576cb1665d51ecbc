#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"

#include <QScrollArea>
#include <QScrollBar>

CEmblazerView::CEmblazerView()
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::Box);
    scroll->setLineWidth(1);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);
    m_pCanvas = new LogoCanvas(this);
    scroll->setWidget(m_pCanvas);
    SetWidget(scroll);
}

CEmblazerView::~CEmblazerView()
{
    // The frame normally deletes the scroll area with its window; a view that never got a frame
    // (tests, refused documents) deletes it here.
    delete GetWidget();
    // The USB object stays from the choice of a USB printer to the end of the view; its job has
    // stopped by now (OnDestroy).
    CloseUsbLink();
}

CEmblazerDoc* CEmblazerView::GetDocument() const
{
    return static_cast<CEmblazerDoc*>(m_pDocument);
}

BOOL CEmblazerView::PrepareSurfaces()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return FALSE;
    if (m_bSurfacesReady)
        return TRUE;
    const CSize size = doc->m_bitmap.GetSize();
    m_dcLogo.CreateCompatibleDC(nullptr);
    m_dcLogo.SelectObject(&doc->m_bitmap);
    m_dcUndo.CreateCompatibleDC(&m_dcLogo);
    m_dcZoom.CreateCompatibleDC(&m_dcLogo);
    if (m_bmpUndo.CreateCompatibleBitmap(&m_dcLogo, size.cx, size.cy))
    {
        m_dcUndo.SelectObject(&m_bmpUndo);
        m_dcUndo.BitBlt(0, 0, size.cx, size.cy, &m_dcLogo, 0, 0, SRCCOPY);
    }
    if (m_bmpZoom.CreateCompatibleBitmap(&m_dcLogo, size.cx, size.cy))
    {
        m_dcZoom.SelectObject(&m_bmpZoom);
        m_dcZoom.BitBlt(0, 0, size.cx, size.cy, &m_dcLogo, 0, 0, SRCCOPY);
    }
    doc->m_pMemDC = &m_dcLogo;
    m_bSurfacesReady = TRUE;
    return TRUE;
}

void CEmblazerView::OnInitialUpdate()
{
    CEmblazerDoc* doc = GetDocument();
    if (doc)
    {
        doc->m_hOwnerWnd = this;
        const CSize size = doc->GetBitmap() ? doc->m_bitmap.GetSize() : CSize(0, 0);
        doc->m_nWidth = size.cx;
        doc->m_nHeight = size.cy;
        PrepareSurfaces();
        m_pCanvas->SetContentSize(size.cx, size.cy);
        if (auto* app = TheApp())
            if (CMainFrame* frame = app->GetMainFrame())
                frame->ShowSize(size.cx, size.cy);
    }
    CView::OnInitialUpdate();
}

void CEmblazerView::OnUpdate(CView*, LPARAM lHint)
{
    if (lHint)
    {
        const CRect* r = reinterpret_cast<const CRect*>(lHint);
        m_pCanvas->update(QRect(r->left, r->top, r->Width(), r->Height()));
        return;
    }
    m_pCanvas->update();
}

void CEmblazerView::OnDraw(CDC* pDC)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return;
    if (m_bZoomed)
    {
        const CSize size = m_bmpZoom.GetSize();
        pDC->BitBlt(0, 0, size.cx, size.cy, &m_dcZoom, 0, 0, SRCCOPY);
        return;
    }
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    const CSize size = doc->m_bitmap.GetSize();
    pDC->BitBlt(0, 0, size.cx, size.cy, &m_dcLogo, 0, 0, SRCCOPY);
}

void CEmblazerView::OnDestroy()
{
    CView::OnDestroy();
    OnKillThread();
    CEmblazerDoc* doc = GetDocument();
    if (!doc || doc->m_bRefusedFirst)
        return;
    doc->ResetSettings();
    if (doc->m_pMemDC == &m_dcLogo)
        doc->m_pMemDC = nullptr;
    m_dcLogo.DeleteDC();
    m_dcUndo.DeleteDC();
    m_dcZoom.DeleteDC();
    m_bSurfacesReady = FALSE;
}
