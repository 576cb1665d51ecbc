// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application configuration file: its keys and the ordered printer list.

#include "ConfigFile.h"
#include <vector>

class CWnd;

struct CPrinterEntry {
    CString m_strModel; // display name: the printer model
    CString m_strFile;  // printer configuration file, relative to the installation folder
};

class CLoadCfgFileApp {
public:
    // The file is folder + fileName, joined as they stand.
    CLoadCfgFileApp(CWnd* pWnd, const CString& folder, const CString& fileName);
    virtual ~CLoadCfgFileApp() = default;

    // Reads the file and then calls LoadSpecificKeys; FALSE when the file could not be read.
    BOOL LoadFileAppCfgInfo();
    BOOL GetCfgFileApp(const CString& key, CString& value) const;
    const std::vector<CPrinterEntry>& GetPrinterList() const { return m_printers; }
    CString GetFilePath() const { return m_strFolder + m_strFileName; }

    CString m_strNameAviFile;
    CString m_strDirLog;

protected:
    // The program's own keys, read after the file; the base reads none.
    virtual BOOL LoadSpecificKeys() { return TRUE; }

    CString m_strFolder;
    CString m_strFileName;

private:
    CConfigFile m_file;
    std::vector<CPrinterEntry> m_printers;
};
