/*
 * Passes the tools' requests on to the view, its document or the user interface; drawing itself
 * happens elsewhere.
 */
#include "ToolEnvironment.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"
#include "framework/UserInterface.h"

CEmblazerDoc& CToolEnv::Doc() const
{
    return *m_view.GetDocument();
}

CDC& CToolEnv::Logo() const
{
    return m_view.m_dcLogo;
}

CSize CToolEnv::LogoSize() const
{
    return m_view.m_dcLogo.GetSurfaceSize();
}

IUserInterface& CToolEnv::Ui() const
{
    return ::Ui();
}

void CToolEnv::LogoEdited(bool markModified)
{
    m_view.m_bPrinterLogoCurrent = FALSE;
    if (markModified)
        Doc().SetModifiedFlag();
}

void CToolEnv::RepaintAll()
{
    Doc().UpdateAllViews(nullptr);
}

void CToolEnv::Repaint(const CRect& rect)
{
    CRect r = rect;
    // The hint is the address of a local copy, so a view may read it only during this call.
    Doc().UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(&r), nullptr);
}

void CToolEnv::RepaintOverlay(const CRect& rect)
{
    CRect r = rect;
    // QRect takes a width and height: left 8 and right 3 would otherwise give a width of -5.
    r.NormalizeRect();
    m_view.GetCanvas()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

void CToolEnv::SetTool(int tool, const char* paneText)
{
    m_view.SetTool(tool, paneText);
}
