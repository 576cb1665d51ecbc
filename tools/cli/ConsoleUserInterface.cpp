#include "ConsoleUserInterface.h"

#include "framework/Dialog.h"
#include <QThread>

int CConsoleUserInterface::MessageBox(HWND, const CString& text, const CString& caption, UINT style)
{
    const UINT buttons = style & MB_TYPEMASK;
    const bool question = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    std::fprintf(m_out, "%s: %s\n", caption.IsEmpty() ? "Emblazer" : caption.GetString(), text.GetString());
    if (!question)
        return buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
    std::fprintf(m_out, "%s\n", m_bAnswerYes ? "Answered Yes (--yes)." : "Answered No (give --yes to answer Yes).");
    return m_bAnswerYes ? IDYES : IDNO;
}

int CConsoleUserInterface::RunModal(CDialog& dialog)
{
    std::fprintf(m_out, "%s: a dialog cannot be shown here; cancelled.\n", dialog.GetTitle().GetString());
    return IDCANCEL;
}

void CConsoleUserInterface::HoldFor(DWORD milliseconds)
{
    QThread::msleep(milliseconds);
}
