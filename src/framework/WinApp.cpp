// SPDX-License-Identifier: Apache-2.0
#include "WinApp.h"
#include "Dialog.h"

#include <QCoreApplication>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWinApp::CWinApp(const CString& appName)
    : m_strFrameworkAppName(appName.IsEmpty() ? CString("Emblazer") : appName)
{
    // The object constructed last is the one AfxGetApp returns.
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Members are destroyed in reverse order, m_profile before m_templates, so clearing here lets
    // the templates go while the profile and AfxGetApp still work.
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // The pointer must come from new and not be null, since the save and close loops dereference
    // it.
    m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const CString& path)
{
    CDocTemplate* t = GetFirstDocTemplate();
    return t ? t->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* t = GetFirstDocTemplate())
        t->OpenDocumentFile(CString());
}

CString CWinApp::GetLastFolder()
{
    return GetProfileString(CString("Settings"), CString("LastFolder"));
}

void CWinApp::RememberFolder(const CString& folder)
{
    if (folder != GetLastFolder())
        WriteProfileString(CString("Settings"), CString("LastFolder"), folder);
}

void CWinApp::OnFileOpen()
{
    CFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(dlg.GetPathName());
}

BOOL CWinApp::SaveAllModified()
{
    // The first refusal ends the loop, so later templates are not asked.
    for (auto& t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments()
{
    for (auto& t : m_templates)
        t->CloseAllDocuments();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const
{
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    for (const QString& arg : m_arguments)
    {
        // With the arguments "-x", "a", "b" the option is passed over, "a" becomes the file name
        // and "b" is not looked at.
        if (arg.startsWith(QLatin1Char('-')))
            continue;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = CString(arg);
        break;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
        // The document may refuse (the program starts with no logo); that is no failure.
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
        // A file named on the command line that cannot be opened ends the start.
        return OpenDocumentFile(info.m_strFileName) ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    GetProfile().SetRecentFileCount(int(nMaxMRU));
}

void CWinApp::AddToRecentFileList(const CString& path)
{
    GetProfile().AddToRecentFileList(path);
}

CProfile& CWinApp::GetProfile()
{
    if (!m_profile)
        m_profile = std::make_unique<CProfile>(m_strFrameworkAppName);
    return *m_profile;
}

UINT CWinApp::GetProfileInt(const CString& section, const CString& entry, int defaultValue)
{
    return GetProfile().GetProfileInt(section, entry, defaultValue);
}

CString CWinApp::GetProfileString(const CString& section, const CString& entry, const CString& defaultValue)
{
    return GetProfile().GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    return GetProfile().WriteProfileInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    return GetProfile().WriteProfileString(section, entry, value);
}
