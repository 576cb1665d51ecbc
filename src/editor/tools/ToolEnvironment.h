// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a drawing tool may reach: the logo surface, the document's pen and strokes, repainting,
// the tool change, the text box and the user-interface service (clipboard, boxes). Nothing else
// of the program: the view implements it (CViewToolEnv), and a test can drive a tool through an
// environment of its own, without a view or a mouse.

#include "framework/Geometry.h"
#include "framework/Types.h"
#include <memory>

class CDC;
class CEditTool;
class CStroke;
class IUserInterface;

class CToolEnv {
public:
    virtual ~CToolEnv() = default;

    // The logo surface (logo coordinates) and its size in dots.
    virtual CDC& Logo() = 0;
    virtual CSize LogoSize() const = 0;
    // The document's pen: width in dots, colour (white for the eraser).
    virtual int PenWidth() const = 0;
    virtual COLORREF PenColour() const = 0;
    virtual void SetPenWidth(int width) = 0;
    // A new stroke of the document's pen, kept in the document's stroke list.
    virtual CStroke* NewStroke() = 0;
    // The stroke has been drawn into the logo: every view repaints what it covers.
    virtual void StrokeDrawn(CStroke& stroke) = 0;
    // The fill pattern, 0 solid or 1 to 12.
    virtual int FillPattern() const = 0;
    // Magnified mode: the pen toggles the dot of the cell under a logical point.
    virtual bool IsMagnified() const = 0;
    virtual void ToggleCell(CPoint logical) = 0;

    // A change of logo dots: the printer's RAM no longer holds the logo, the document is modified
    // (which counts the edit for the RAM-logo shortcut).
    virtual void LogoEdited(bool markModified = true) = 0;
    virtual void RepaintAll() = 0;
    // Repaints a rectangle in logical coordinates on every view of the document.
    virtual void Repaint(const CRect& rect) = 0;
    // Repaints a rectangle of this view's window only (overlays).
    virtual void RepaintOverlay(const CRect& rect) = 0;

    // The next tool (the current one is ended first); a null pane text leaves the tool pane.
    virtual void SetTool(int tool, const char* paneText = nullptr) = 0;
    virtual void SetTool(std::unique_ptr<CEditTool> tool, const char* paneText = nullptr) = 0;

    // The text box over a frame (logical coordinates): opened, and committed into the logo as the
    // black dots of what it shows, which closes it. Committing a closed box does nothing.
    virtual void OpenTextBox(const CRect& frame) = 0;
    virtual void CommitTextBox(const CRect& frame) = 0;
    virtual bool IsTextBoxOpen() const = 0;

    virtual IUserInterface& Ui() = 0;
};
