// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application object: start-up, the installation settings, the logs and both configuration
// objects, held for the whole run. Other code reaches it through TheApp().

#include "framework/WinApp.h"
#include "libs/config/LoadCfgFileApp.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "libs/log/LogFile.h"
#include "libs/registry/RegHnd.h"
#include <atomic>
#include <map>
#include <memory>

class CMainFrame;

// The application configuration file with the program's own keys.
class CLoadCfgFileAppEx : public CLoadCfgFileApp {
public:
    CLoadCfgFileAppEx(CWnd* pWnd, const CString& folder, const CString& fileName);

    CString m_strHelpFile;
    BYTE m_bAutoBaudRateFlow = 0;
    // "WebAddress": the maker's web site for the web link; the default when the key is absent.
    CString m_strWebAddress;
    static constexpr const char* kDefaultWebAddress = "https://www.parvex.example/";

protected:
    BOOL LoadSpecificKeys() override;
};

class CEmblazerApp : public CWinApp {
public:
    CEmblazerApp();
    ~CEmblazerApp() override;

    BOOL InitInstance() override;
    // The start-up steps after the main window is shown.
    BOOL OpenLogs();
    // FALSE at the first required text that is missing; its name in *failedValue.
    BOOL ReadRegistrySettings(CString* failedValue = nullptr);
    void LoadAppConfiguration();
    void LoadAutodetectConfiguration();

    // Every file the editor opens (File Open, a drop, a recent file, the command line): a picture
    // that is not a bitmap then offers the black-and-white dialog.
    CDocument* OpenDocumentFile(const CString& path) override;
    // File New and File Open (the application's handlers).
    void OnFileNew();
    void OnFileOpen();
    // Help, About and the web link (EmblazerApp_Shell.cpp).
    void OnHtmlHelp();
    void OnAppAbout();
    void OnWebLink();
    // The shell's result as its message (caption "Error", stop icon, no owner); nothing above 32.
    // It may come after the command has ended, when the desktop's opener does.
    static void ShowShellFailure(int result);
    // The web link's address: the application configuration's "WebAddress", else the default.
    CString GetWebAddress() const;
    CMainFrame* GetMainFrame() const;

    CLogFile& GetLogFile() { return m_logFile; }
    // The folder of the main log, with a trailing '/': the port libraries' logs go there too.
    // Empty while no main log is open.
    CString GetLogFolder() const;
    CString GetPath() const { return m_strPath; }
    CString GetHeaderNewFile() const { return m_strHeaderNewFile; }
    void WriteSettings(DWORD value);

    // Stop-icon boxes with an OK button. The Id forms load the format and caption from the string
    // table and format the argument (a number for %d, a text for %s) into at most 199 characters.
    void ShowErrorBox(HWND owner, const CString& text, const CString& caption);
    void ShowErrorBoxId(HWND owner, UINT formatId, UINT captionId, DWORD argument);
    void ShowErrorBoxId(HWND owner, UINT formatId, UINT captionId, const CString& argument);
    void ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, DWORD first, DWORD second);
    void ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, const CString& first, const CString& second);
    void ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, DWORD first, const CString& second);

    // What the user settled for the run: the printer initialisation notice's "Do not show again"
    // (any window, any thread), and the JUV92 question's answer by port (IDYES or IDNO).
    std::atomic<bool> m_bShowInitNotice{true};
    std::map<QString, int> m_juv92Answers;

    CLogFile m_logFile;
    CLogFile m_dbgLogFile;
    BOOL m_bFirstNewDocument = TRUE;
    std::unique_ptr<CLoadCfgFileAppEx> m_pCfgFileApp;
    std::unique_ptr<CLoadCfgPrnFile> m_pAutodetectCfg;
    CString m_strAppName;
    CString m_strAutodetect;
    CString m_strHeaderNewFile;
    CString m_strPath;
    CString m_strVersion;
    CString m_strHtmlHelpFile;
    CString m_strLogPath;
    CRegHnd m_regHnd;
    DWORD m_dwSettings = 0;
    DWORD m_dwKxOptions = 0;

protected:
    void RegisterShellCommands();
    // Makes the main frame object; tests replace it (an offscreen frame, or one that fails to load).
    virtual CMainFrame* CreateMainFrame();

private:
    // A start that cannot go on: one stop box naming the cause, then FALSE.
    BOOL FailStart(const CString& cause);

    std::unique_ptr<CMainFrame> m_pMainFrame;
};

// The application object of the run (null before it is constructed).
CEmblazerApp* TheApp();
