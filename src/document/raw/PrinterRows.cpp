// SPDX-License-Identifier: Apache-2.0
#include "PrinterRows.h"

#include "ColumnLayout.h"

namespace raster {

// Turns a packed canvas into the bytes sent to a printer. BuildPrinterRows fits the canvas first,
// since frames and reversals work with the printer's dimensions; the complement comes after them,
// and the layout last. A frame that would cover the logo is drawn only if the caller's allowCover
// agrees.
bool FrameCoversLogo(const LogoGeometry& geometry, Frame frame)
{
    const int margin = FrameMargin(frame);
    // A Thin frame needs 4 dots: a logo 100 wide on a printer 103 wide gives 99 < 100 and counts
    // as covered.
    return geometry.dotX - margin < geometry.width || geometry.dotY - margin < geometry.height;
}

CBufferUC Framed(const CBufferUC& canvas, const LogoGeometry& geometry, Frame frame, const std::function<bool()>& allowCover)
{
    if (FrameCoversLogo(geometry, frame) && !allowCover())
        return canvas;
    CBufferUC out(canvas);
    DrawFrame(out, geometry.dotX, geometry.dotY, frame);
    return out;
}

PrinterRows BuildPrinterRows(CBufferUC canvas, const LogoGeometry& geometry, const PrinterDataOptions& options,
                             const std::function<bool()>& allowCover, const std::function<CBufferUC()>& bitmapHeader)
{
    const int dotX = geometry.dotX, dotY = geometry.dotY;
    PrinterRows rows;
    // The canvas is worked on in place and copied once, complemented or not: a logo of the most
    // dots is half a megabyte a copy.
    if (geometry.width != dotX || geometry.height != dotY)
        canvas = Fit(canvas, geometry.width, geometry.height, dotX, dotY);
    // The frame options are independent: with several set, each is handled in turn and may ask its
    // own question.
    if (options.bThinFrame)
        canvas = Framed(canvas, geometry, Frame::Thin, allowCover);
    if (options.bBoldFrame)
        canvas = Framed(canvas, geometry, Frame::Bold, allowCover);
    if (options.bDoubleFrame)
        canvas = Framed(canvas, geometry, Frame::Double, allowCover);
    if (options.bReverseImage)
        ReverseRows(canvas, dotX, dotY);
    if (options.bReverseRow)
        MirrorRows(canvas, dotX, dotY);
    // The complement goes into a separate buffer, so logoData keeps the polarity of the canvas.
    CBufferUC data = !options.bReverseColor && !options.bExemptFromComplement ? ~canvas : canvas;
    rows.logoData = std::move(canvas);
    if (options.bColumns && !options.bBitmapForm)
    {
        const QByteArray columns = columnlayout::FromRows(data.GetpBuf(), dotX / 8, dotY);
        rows.payload = CBufferUC(DWORD(columns.size()), 0);
        rows.payload.SetBytes(reinterpret_cast<const BYTE*>(columns.constData()), DWORD(columns.size()), 0);
        return rows;
    }
    if (!options.bBitmapForm)
    {
        rows.payload = std::move(data);
        return rows;
    }
    CBufferUC header = bitmapHeader(); // always 62 bytes
    // Replaces whatever sizes the caller's header came with by those of the fitted canvas.
    PatchHeaderSizes(header, dotX, dotY, CanvasSize(dotX, dotY));
    rows.payload = header + BottomUp(data, dotX, dotY);
    return rows;
}

} // namespace raster
