// SPDX-License-Identifier: Apache-2.0
#pragma once
// The printer data of a document's logo: raster::BuildPrinterRows (document/raw/PrinterRows.h) on
// the document's sizes, its frame warning through the user-interface service and its bitmap header.

#include "document/raw/PrinterRows.h"
#include "framework/Types.h"
#include "libs/buffer/BufferUC.h"

class CDC;
class CWnd;
class CEmblazerDoc;

// Captures the logo from pSurface, fits it into the printer's DotX x DotY, draws the chosen frame,
// stores the canvas in m_logoData, applies Reverse Image and Reverse Row to it, then returns a copy
// complemented into printer polarity (unless Reverse Color or the road's exemption), in the bitmap
// form when asked: the header describes the canvas that follows (the printer's size) and the rows
// go bottom-up. In the column layout the data (after the complement) goes column by column.
CBufferUC BuildPrinterData(CEmblazerDoc& doc, CDC* pSurface, const PrinterDataOptions& options);
// The same from a canvas already captured (raster::Capture of the logo's m_nWidth x m_nHeight dots).
CBufferUC BuildPrinterDataFromCanvas(CEmblazerDoc& doc, CBufferUC canvas, const PrinterDataOptions& options);
