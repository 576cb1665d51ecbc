// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application object: start-up, document templates, the profile and the shell's requests.

#include "CmdTarget.h"
#include "DocTemplate.h"
#include "Profile.h"
#include <QStringList>
#include <memory>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };
    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    // appName empty: the name is taken from the string table ("Emblazer").
    explicit CWinApp(const CString& appName = CString());
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    CString GetAppName() const { return m_strFrameworkAppName; }
    // Not owned: the destructor does not delete it.
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1;
    QStringList m_arguments; // the command line, without the program name

    void AddDocTemplate(CDocTemplate* docTemplate); // owned
    // The test for empty is needed because front() on an empty vector is undefined.
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    virtual CDocument* OpenDocumentFile(const CString& path);
    void OnFileNew();
    void OnFileOpen();
    BOOL SaveAllModified();
    void CloseAllDocuments();

    void ParseCommandLine(CCommandLineInfo& info) const;
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void AddToRecentFileList(const CString& path);
    CProfile& GetProfile();
    UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue);
    CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString());
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value);
    BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value);

    // The folder of the last file chosen in a file dialog, kept in the profile ("Settings",
    // "LastFolder") for the next run; empty when none was chosen yet.
    CString GetLastFolder();
    void RememberFolder(const CString& folder);

protected:
    // GetProfile passes it on once, when it creates the profile, so a subclass that changes it
    // must do so before that.
    CString m_strFrameworkAppName;

private:
    // Order matters: new and opened documents go to the first entry.
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CProfile> m_profile;
};

CWinApp* AfxGetApp();
