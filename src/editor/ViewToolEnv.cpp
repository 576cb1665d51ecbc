// SPDX-License-Identifier: Apache-2.0
#include "ViewToolEnv.h"
#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"

// Answers the tools' calls by passing them to the view, its document, its sender or its canvas,
// and keeps no state but the reference to the view. Tools draw straight into the view's logo
// surface, so a tool that changes dots must itself call LogoEdited and ask for a repaint. Repaints
// of the logo go through the document to its views, while overlay repaints go only to this view's
// canvas.
CDC& CViewToolEnv::Logo()
{
    return m_view.m_dcLogo;
}

CSize CViewToolEnv::LogoSize() const
{
    return m_view.m_dcLogo.GetSurfaceSize();
}

int CViewToolEnv::PenWidth() const
{
    return m_view.GetDocument()->m_nPenWidth;
}

COLORREF CViewToolEnv::PenColour() const
{
    return m_view.GetDocument()->m_crPen;
}

void CViewToolEnv::SetPenWidth(int width)
{
    m_view.GetDocument()->SetPenWidth(width);
}

CStroke* CViewToolEnv::NewStroke()
{
    return m_view.GetDocument()->NewStroke();
}

void CViewToolEnv::StrokeDrawn(CStroke& stroke)
{
    m_view.GetDocument()->UpdateAllViews(nullptr, 0, &stroke);
}

int CViewToolEnv::FillPattern() const
{
    return m_view.m_nFillPattern;
}

bool CViewToolEnv::IsMagnified() const
{
    return m_view.m_bZoomed;
}

void CViewToolEnv::ToggleCell(CPoint logical)
{
    m_view.ToggleMagnifiedCell(logical);
}

void CViewToolEnv::LogoEdited(bool markModified)
{
    // Cleared whatever markModified says; that argument decides only whether the document counts
    // as changed.
    m_view.Sender().m_bPrinterLogoCurrent = FALSE;
    if (markModified)
        m_view.GetDocument()->SetModifiedFlag();
}

void CViewToolEnv::RepaintAll()
{
    m_view.GetDocument()->UpdateAllViews(nullptr);
}

void CViewToolEnv::Repaint(const CRect& rect)
{
    // The hint travels as the address of this local copy, so a view may use it only during the
    // call.
    CRect r = rect;
    m_view.GetDocument()->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(&r), nullptr);
}

void CViewToolEnv::RepaintOverlay(const CRect& rect)
{
    CRect r = rect;
    // With its sides swapped the rectangle would have a negative width or height, and UpdateArea
    // would drop it as empty.
    r.NormalizeRect();
    m_view.GetCanvas()->UpdateArea(QRect(r.left, r.top, r.Width(), r.Height()));
}

void CViewToolEnv::SetTool(int tool, const char* paneText)
{
    m_view.ChangeTool(tool, paneText);
}

void CViewToolEnv::SetTool(std::unique_ptr<CEditTool> tool, const char* paneText)
{
    m_view.ChangeTool(std::move(tool), paneText);
}

void CViewToolEnv::OpenTextBox(const CRect& frame)
{
    m_view.OpenTextBox(frame);
}

void CViewToolEnv::CommitTextBox(const CRect& frame)
{
    m_view.CommitTextBox(frame);
}

bool CViewToolEnv::IsTextBoxOpen() const
{
    return m_view.m_pTextEdit != nullptr;
}

IUserInterface& CViewToolEnv::Ui()
{
    // Without the :: the name would find this method, which would then call itself without end.
    return ::Ui();
}
