// SPDX-License-Identifier: Apache-2.0
#pragma once
// The editing tool of a document (CEmblazerDoc::m_nTool), shared by all its views.

enum ToolId {
    toolNone = 0,
    toolPen = 10,
    toolBrush = 20,
    toolEraser = 30,
    toolTextBox = 40, // a text box is open
    toolZoom = 50,
    toolSelectArea = 60,
    toolSelection = 70, // a selection or a pasted picture is held
    toolText = 80,
    toolFill = 90,
    toolLine = 100,
    toolRectangle = 110,
    toolEllipse = 120,
};
