// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the sender and the printer link need of the program around them: the logo and its
// document, and the places that show what the job did. The editor's view is one host; the command
// line has its own, with no view and no window on screen. Every call comes on the user-interface
// thread.

#include "framework/CString.h"
#include "libs/buffer/BufferUC.h"

class CEmblazerDoc;

class CSendHost {
public:
    virtual ~CSendHost() = default;

    // The logo's document: its port name, title, model, edit count and printer configuration.
    virtual CEmblazerDoc* SendDocument() const = 0;
    // What an editing tool still holds goes into the logo before a command uses it.
    virtual void CommitEdits() = 0;
    // The logo as the printer takes it (BuildPrinterData, with the host's image and frame options),
    // plain raster or in the bitmap form.
    virtual CBufferUC CaptureLogo(CEmblazerDoc& doc, BOOL bitmapForm) = 0;
    // The logo fitted into the connected printer's width x height dots; placement 1 Center, 2 Left,
    // 3 Stretch, 4 Tile, 5 Resize.
    virtual void FitLogoToPrinter(int width, int height, int placement) = 0;
    // The port pane, the status bar's message and the printer pane.
    virtual void ShowPortPane(const CString& text) = 0;
    virtual void ShowStatusMessage(const CString& text) = 0;
    virtual void ShowPrinter(const CString& model) = 0;
};
