// SPDX-License-Identifier: Apache-2.0
#include "PortJobHost.h"

#include "document/EmblazerDoc.h"
#include "editor/LogoRefit.h"

// Lets a sender and printer link work on a document that has no view. One memory DC lies over the
// document's bitmap, and the document holds pointers to that DC and to this host's window. Attach
// sets them, FitLogoToPrinter replaces the bitmap and attaches again, and the destructor withdraws
// them so that the document is not left pointing into a destroyed host.
CPortJobHost::CPortJobHost(CEmblazerDoc& doc) : m_doc(doc)
{
    m_window.TakeHandlers(m_sender.MessageHandlers());
    // The notice asks a person to switch the printer on and check its cable: a script cannot.
    m_link.m_bShowInitDialog = FALSE;
}

CPortJobHost::~CPortJobHost()
{
    // Comes first, while the surface and the window still exist.
    m_sender.OnKillThread();
    ReleaseSurface();
    if (m_doc.m_hOwnerWnd == &m_window)
        m_doc.m_hOwnerWnd = nullptr;
}

void CPortJobHost::Attach()
{
    ReleaseSurface();
    m_doc.m_hOwnerWnd = &m_window;
    if (!m_doc.GetBitmap())
        return;
    const CSize size = m_doc.m_bitmap.GetSize();
    m_doc.m_nWidth = size.cx;
    m_doc.m_nHeight = size.cy;
    m_dcLogo.CreateCompatibleDC(nullptr);
    m_dcLogo.SelectObject(&m_doc.m_bitmap);
    m_doc.m_pMemDC = &m_dcLogo;
}

void CPortJobHost::ReleaseSurface()
{
    // Only a pointer to this host's own DC is cleared, before that DC is deleted.
    if (m_doc.m_pMemDC == &m_dcLogo)
        m_doc.m_pMemDC = nullptr;
    m_dcLogo.DeleteDC();
}

CBufferUC CPortJobHost::CaptureLogo(CEmblazerDoc& doc, BOOL bitmapForm)
{
    PrinterDataOptions options = m_options;
    options.bExemptFromComplement = bitmapForm != FALSE;
    options.bBitmapForm = bitmapForm != FALSE;
    options.pOwner = &m_window;
    return BuildPrinterData(doc, &m_dcLogo, options);
}

void CPortJobHost::FitLogoToPrinter(int width, int height, int placement)
{
    if (!m_doc.GetBitmap() || width <= 0 || height <= 0)
        return;
    const CSize oldSize = m_doc.m_bitmap.GetSize();
    CBitmap picture;
    CDC composer;
    // Nothing has been released yet, so a failure leaves the old bitmap and its surface in use.
    if (!refit::ComposeNew(m_dcLogo, oldSize, CSize(width, height), placement, picture, composer))
        return;
    // The surface goes with the old bitmap and is made again over the new one.
    ReleaseSurface();
    m_doc.ReplaceBitmap(&picture);
    CDC logo;
    logo.CreateCompatibleDC(&composer);
    logo.SelectObject(&m_doc.m_bitmap);
    logo.BitBlt(0, 0, width, height, &composer, 0, 0, SRCCOPY);
    m_doc.SetModifiedFlag();
    Attach();
}
