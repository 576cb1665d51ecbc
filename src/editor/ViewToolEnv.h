// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tools' environment of a running view: its logo surface, its document, its window.

#include "tools/ToolEnvironment.h"

// Lets the editing tools work on a running view through the CToolEnv interface, so that they need
// not know the view's class. The view is held by reference, for which a forward declaration is
// enough here.
class CEmblazerView;

class CViewToolEnv : public CToolEnv {
public:
    explicit CViewToolEnv(CEmblazerView& view) : m_view(view) {}

    CDC& Logo() override;
    CSize LogoSize() const override;
    int PenWidth() const override;
    COLORREF PenColour() const override;
    void SetPenWidth(int width) override;
    CStroke* NewStroke() override;
    void StrokeDrawn(CStroke& stroke) override;
    int FillPattern() const override;
    bool IsMagnified() const override;
    void ToggleCell(CPoint logical) override;
    // Default arguments come from the type a call is made through, so a call through CToolEnv uses
    // the defaults of that class, not these.
    void LogoEdited(bool markModified = true) override;
    void RepaintAll() override;
    void Repaint(const CRect& rect) override;
    void RepaintOverlay(const CRect& rect) override;
    void SetTool(int tool, const char* paneText = nullptr) override;
    void SetTool(std::unique_ptr<CEditTool> tool, const char* paneText = nullptr) override;
    void OpenTextBox(const CRect& frame) override;
    void CommitTextBox(const CRect& frame) override;
    bool IsTextBoxOpen() const override;
    IUserInterface& Ui() override;

private:
    // Not owned: the view must outlive this object.
    CEmblazerView& m_view;
};
