#pragma once
// What a drawing tool may reach: the view's editing state and surfaces, the document, the
// clipboard helpers, repainting and the user-interface service. Nothing else of the program.

#include "framework/Geometry.h"

class CEmblazerView;
class CEmblazerDoc;
class CDC;
class IUserInterface;

class CToolEnv {
public:
    explicit CToolEnv(CEmblazerView& view) : m_view(view) {}

    CEmblazerView& View() const { return m_view; }
    CEmblazerDoc& Doc() const;
    CDC& Logo() const;
    CSize LogoSize() const;
    IUserInterface& Ui() const;

    // A change of logo dots: the printer's RAM no longer holds the logo, the document is modified
    // (which counts the edit for the RAM-logo shortcut).
    void LogoEdited(bool markModified = true);
    void RepaintAll();
    // Repaints a rectangle in logical coordinates on every view of the document.
    void Repaint(const CRect& rect);
    // Repaints a rectangle of this view's window only (overlays).
    void RepaintOverlay(const CRect& rect);
    // The document tool; a null pane text leaves the tool pane as it is.
    void SetTool(int tool, const char* paneText = nullptr);

private:
    CEmblazerView& m_view;
};
