// SPDX-License-Identifier: Apache-2.0
// The application's commands that belong to no document: help, About and the web link.

#include "EmblazerApp.h"

#include "dialogs/AboutDlg.h"
#include "framework/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

namespace {

// The shell's failure results and their texts.
UINT ShellFailureText(int result)
{
    switch (result)
    {
    case 0: return 1037;
    case 2: return 1044;
    case 3: return 1047;
    case 5: return 1038;
    case 8: return 1046;
    case 11: return 1036;
    case 27: return 1039;
    case 28: return 1042;
    case 29: return 1041;
    case 30: return 1040;
    case 31: return 1045;
    case 32: return 1043;
    default: return 1049;
    }
}

} // namespace

void CEmblazerApp::RegisterShellCommands()
{
    OnCommand(cmd::ID_HTML_HELP, [this] { OnHtmlHelp(); });
    OnCommand(cmd::ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(cmd::ID_WEB_LINK, [this] { OnWebLink(); });
}

void CEmblazerApp::ShowShellFailure(int result)
{
    if (result > 32)
        return;
    Ui().MessageBox(nullptr, LoadStringResource(ShellFailureText(result)), LoadStringResource(ids::IDS_ERROR),
                    MB_OK | MB_ICONSTOP);
}

void CEmblazerApp::OnHtmlHelp()
{
    // A missing "HelpFile" key leaves the name empty, which the shell reports as a missing file.
    const CString helpFile = m_pCfgFileApp ? m_pCfgFileApp->m_strHelpFile : CString();
    Ui().ShellOpen(helpFile, m_strPath, &CEmblazerApp::ShowShellFailure);
}

void CEmblazerApp::OnAppAbout()
{
    CAboutDlg dlg(m_strAppName, m_strVersion, m_pMainWnd);
    dlg.DoModal();
}

CString CEmblazerApp::GetWebAddress() const
{
    if (m_pCfgFileApp && !m_pCfgFileApp->m_strWebAddress.IsEmpty())
        return m_pCfgFileApp->m_strWebAddress;
    return CString(CLoadCfgFileAppEx::kDefaultWebAddress);
}

void CEmblazerApp::OnWebLink()
{
    Ui().ShellOpen(GetWebAddress(), m_strPath, &CEmblazerApp::ShowShellFailure);
}
