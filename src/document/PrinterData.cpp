// SPDX-License-Identifier: Apache-2.0
#include "PrinterData.h"

#include "EmblazerDoc.h"

// Turns a document's logo into printer bytes: one entry captures the surface and passes the canvas
// to the other, which leaves the dot work to raster::BuildPrinterRows.
CBufferUC BuildPrinterData(CEmblazerDoc& doc, CDC* pSurface, const PrinterDataOptions& options)
{
    return BuildPrinterDataFromCanvas(doc, doc.CaptureBits(pSurface), options);
}

CBufferUC BuildPrinterDataFromCanvas(CEmblazerDoc& doc, CBufferUC canvas, const PrinterDataOptions& options)
{
    raster::PrinterRows rows = raster::BuildPrinterRows(
        std::move(canvas), doc.Geometry(), options, [&] { return doc.AllowFrameOverLogo(options.pOwner); },
        [&] {
            CBufferUC header;
            doc.BuildBmpHeader(header);
            return header;
        });
    // The document keeps logoData; the caller gets payload.
    doc.SetLogoData(rows.logoData);
    return rows.payload;
}
