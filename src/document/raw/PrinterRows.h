// SPDX-License-Identifier: Apache-2.0
#pragma once
// The printer data of a logo from its packed one-bit canvas, built in the same order by every
// transmission road, the editor's document and the command line's raster alike. Qt Core alone: the
// questions it may ask and the bitmap header it may need come from the caller.

#include "PackedCanvas.h"
#include "framework/Types.h"
#include <functional>

struct PrinterDataOptions {
    BOOL bReverseImage = FALSE, bReverseRow = FALSE, bReverseColor = FALSE;
    BOOL bThinFrame = FALSE, bBoldFrame = FALSE, bDoubleFrame = FALSE;
    bool bExemptFromComplement = false; // the road exempts this model from the complement
    bool bBitmapForm = false;           // 62-byte header + bottom-up rows
    bool bColumns = false;              // columns of 8-dot bands instead of rows (not with bBitmapForm)
    CWnd* pOwner = nullptr;             // owner of the frame warning
};

namespace raster {

// A logo of width x height dots for a printer of dotX x dotY.
struct LogoGeometry {
    int width = 0, height = 0;
    int dotX = 0, dotY = 0;
};

// Whether the frame, drawn along the printer's edges, would cover part of the logo.
bool FrameCoversLogo(const LogoGeometry& geometry, Frame frame);
// The printer-size canvas with the frame drawn, unless it would cover part of the logo and
// allowCover answers false: then the canvas as it was.
CBufferUC Framed(const CBufferUC& canvas, const LogoGeometry& geometry, Frame frame, const std::function<bool()>& allowCover);

struct PrinterRows {
    CBufferUC logoData; // the printer-size canvas after the frame and the reverse options
    CBufferUC payload;  // what the printer is sent
};

// Fits the logo's canvas into the printer's dotX x dotY, draws the chosen frame (allowCover is asked
// when it would cover part of the logo), applies Reverse Image and Reverse Row (logoData), then
// complements it into printer polarity (unless Reverse Color or the road's exemption), in the
// bitmap form when asked: bitmapHeader's 62 bytes with the printer's sizes, then the rows
// bottom-up. In the column layout the data (after the complement) goes column by column.
PrinterRows BuildPrinterRows(CBufferUC canvas, const LogoGeometry& geometry, const PrinterDataOptions& options,
                             const std::function<bool()>& allowCover, const std::function<CBufferUC()>& bitmapHeader);

} // namespace raster
