// SPDX-License-Identifier: Apache-2.0
#include "PrinterData.h"

#include "EmblazerDoc.h"
#include "RasterCanvas.h"
#include "raw/ColumnLayout.h"

CBufferUC BuildPrinterData(CEmblazerDoc& doc, CDC* pSurface, const PrinterDataOptions& options)
{
    return BuildPrinterDataFromCanvas(doc, doc.CaptureBits(pSurface), options);
}

CBufferUC BuildPrinterDataFromCanvas(CEmblazerDoc& doc, CBufferUC canvas, const PrinterDataOptions& options)
{
    canvas = doc.FitToPrinter(canvas);
    if (options.bThinFrame)
        canvas = doc.ThinFrame(canvas, options.pOwner);
    if (options.bBoldFrame)
        canvas = doc.BoldFrame(canvas, options.pOwner);
    if (options.bDoubleFrame)
        canvas = doc.DoubleFrame(canvas, options.pOwner);
    doc.SetLogoData(canvas);
    if (options.bReverseImage)
        doc.ReverseLogoRows();
    if (options.bReverseRow)
        doc.MirrorLogoRows();

    CBufferUC data = doc.m_logoData;
    if (!options.bReverseColor && !options.bExemptFromComplement)
        data = ~data;
    if (options.bColumns && !options.bBitmapForm)
    {
        const QByteArray columns = columnlayout::FromRows(data.GetpBuf(), int(doc.m_dwDotX / 8), int(doc.m_dwDotY));
        CBufferUC out(DWORD(columns.size()), 0);
        out.SetBytes(reinterpret_cast<const BYTE*>(columns.constData()), DWORD(columns.size()), 0);
        return out;
    }
    if (!options.bBitmapForm)
        return data;

    const int width = int(doc.m_dwDotX);
    const int height = int(doc.m_dwDotY);
    CBufferUC header;
    doc.BuildBmpHeader(header); // always 62 bytes
    raster::PatchHeaderSizes(header, width, height, raster::CanvasSize(width, height));
    return header + raster::BottomUp(data, width, height);
}
