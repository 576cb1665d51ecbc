// SPDX-License-Identifier: Apache-2.0
// The conversion of the logo into the packed one-bit rows that printers receive.

#include "EmblazerDoc.h"

#include "BmpFile.h"
#include "RasterCanvas.h"
#include "app/EmblazerApp.h"
#include "framework/UserInterface.h"
#include "resources/StringTable.h"

raster::LogoGeometry CEmblazerDoc::Geometry() const
{
    return {m_nWidth, m_nHeight, int(m_dwDotX), int(m_dwDotY)};
}

bool CEmblazerDoc::AllowFrameOverLogo(CWnd* pOwner) const
{
    return Ui().MessageBox(pOwner, LoadStringResource(ids::IDS_FRAME_DATA_LOSS), LoadStringResource(ids::IDS_FRAME_CAPTION),
                           MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

CBufferUC CEmblazerDoc::CaptureBits(CDC* pDC)
{
    static const QImage kNoSurface;
    const QImage* surface = pDC ? pDC->Surface() : nullptr;
    return raster::Capture(surface ? *surface : kNoSurface, m_nWidth, m_nHeight);
}

CBufferUC CEmblazerDoc::FitToPrinter(const CBufferUC& canvas)
{
    return raster::Fit(canvas, m_nWidth, m_nHeight, int(m_dwDotX), int(m_dwDotY));
}

CBufferUC CEmblazerDoc::Framed(const CBufferUC& canvas, raster::Frame frame, CWnd* pOwner) const
{
    return raster::Framed(canvas, Geometry(), frame, [&] { return AllowFrameOverLogo(pOwner); });
}

CBufferUC CEmblazerDoc::ThinFrame(const CBufferUC& canvas, CWnd* pOwner)
{
    return Framed(canvas, raster::Frame::Thin, pOwner);
}

CBufferUC CEmblazerDoc::BoldFrame(const CBufferUC& canvas, CWnd* pOwner)
{
    return Framed(canvas, raster::Frame::Bold, pOwner);
}

CBufferUC CEmblazerDoc::DoubleFrame(const CBufferUC& canvas, CWnd* pOwner)
{
    return Framed(canvas, raster::Frame::Double, pOwner);
}

BOOL CEmblazerDoc::ReverseLogoRows()
{
    // Works in place on m_logoData, which must already hold a canvas of the printer's size, as
    // must the mirroring below.
    raster::ReverseRows(m_logoData, int(m_dwDotX), int(m_dwDotY));
    return TRUE;
}

BOOL CEmblazerDoc::MirrorLogoRows()
{
    raster::MirrorRows(m_logoData, int(m_dwDotX), int(m_dwDotY));
    return TRUE;
}

CBufferUC CEmblazerDoc::BottomUpRows(const CBufferUC& buffer)
{
    // Takes the logo's own size, so a buffer already fitted to the printer's size does not belong
    // here.
    return raster::BottomUp(buffer, m_nWidth, m_nHeight);
}

void CEmblazerDoc::BuildBmpHeader(CBufferUC& header)
{
    if (CEmblazerApp* app = TheApp())
        LoadHeaderTemplate(app->m_strPath + app->m_strHeaderNewFile);
    // A header that would not describe one-bit rows (none loaded yet, or a colour file's own)
    // gives way to the standard one.
    if (!bmpfile::IsRegularMonochromeHeader(m_bmpHeader))
        m_bmpHeader = bmpfile::StandardHeader(m_nWidth, m_nHeight);
    // The template or an earlier logo may have left other sizes in the header, so they are written
    // anew on each call. This changes m_bmpHeader itself, not only the copy handed out.
    raster::PatchHeaderSizes(m_bmpHeader, m_nWidth, m_nHeight, raster::CanvasSize(m_nWidth, m_nHeight));
    // 62 bytes are the 14-byte file header, the 40-byte info header and two 4-byte colour entries.
    header = CBufferUC(m_bmpHeader.GetpBuf(), 62);
}
