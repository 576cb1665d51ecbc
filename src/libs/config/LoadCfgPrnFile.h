// SPDX-License-Identifier: Apache-2.0
#pragma once
// A printer configuration file (one model's options and command bytes), or the autodetection
// list (the printers to try, with their model codes, and the sub-model query).

#include "CommandTemplate.h"
#include "ConfigFile.h"
#include "PrinterForm.h"
#include <cstddef>

class CWnd;

class CLoadCfgPrnFile {
public:
    CLoadCfgPrnFile() = default;
    virtual ~CLoadCfgPrnFile() = default;

    // Remembers folder and file; LoadPublicCfgFile() then reads folder + file.
    BOOL InitCCfgFl(CWnd* pWnd, const CString& folder, const CString& fileName);
    BOOL LoadPublicCfgFile();
    BOOL LoadPublicCfgFile(const CString& fullPath);
    bool IsLoaded() const { return m_file.IsLoaded(); }
    CString GetFilePath() const { return m_file.GetPath(); }

    // A numeric option; FALSE when the key is missing or not a number (value unchanged).
    // bReport 1 writes a missing key to the reader's report (GetLastMissingKey).
    BOOL GetOptionPrintersToTest(const CString& key, DWORD& value, BOOL bReport = TRUE);
    BOOL GetOptionPrintersToTest(const CString& key, int& value, BOOL bReport = TRUE);
    // Entry index of the list of printers to try: model name, interface letter, model code and
    // the text "model|relative file".
    BOOL GetOptionPrintersToTest(int index, CString& model, char& kind, DWORD& code, CString& entry) const;

    // Length of a configured command; extra is the count of bytes after the first (unused by callers).
    BOOL GetNumBytePrintersComando(const CString& key, DWORD& length, DWORD& extra) const;
    // Copies a configured command into buffer (capacity bytes); FALSE when missing or too long.
    BOOL GetCommandPrinters(const CString& key, BYTE* buffer, DWORD capacity, DWORD& length, DWORD& extra) const;
    template <std::size_t N>
    BOOL GetCommandPrinters(const CString& key, BYTE (&buffer)[N], DWORD& length, DWORD& extra) const
    {
        return GetCommandPrinters(key, buffer, DWORD(N), length, extra);
    }
    // A numeric option that must lie in min .. max. FALSE with a sentence naming the file and the
    // key in problem: "FILE gives no KEY" when missing, "KEY = TEXT in FILE is not WHAT (min … max)"
    // when present but not a number or out of range.
    BOOL GetBoundedOption(const CString& key, DWORD min, DWORD max, const char* what, DWORD& value,
                          QString& problem) const;

    // The command bytes themselves, or an empty array when missing. A command with fields is
    // filled with this file's values for that key (TemplateValuesFor).
    QByteArray GetCommand(const CString& key) const;
    // The same; an empty array comes with a sentence in problem: "FILE has no KEY command", or
    // "KEY = TEXT in FILE is not a list of hexadecimal bytes", or why a field cannot be filled.
    QByteArray GetCommand(const CString& key, QString& problem) const;
    // The command with its fields filled from values.
    QByteArray GetCommand(const CString& key, const TemplateValues& values, QString& problem) const;
    // What this file fills a command's fields with: DotX and DotY, the length of a DotX x DotY logo
    // in the file's layout (rows for the one-time print "CmdPrintOnce"), and the slot the key itself
    // numbers (CmdTxLogo3, CmdPrtLogo03, CmdPrtLogo0302: 3), if any.
    TemplateValues TemplateValuesFor(const CString& key) const;
    // "LogoForm" and "LogoLayout"; a missing or unreadable key reads as the maker's form and rows.
    printerform::Form GetLogoForm() const;
    printerform::Layout GetLogoLayout() const;
    // The entries of the file as read, for the checker.
    const CConfigFile& File() const { return m_file; }
    // The raw text of any key.
    BOOL GetValueText(const CString& key, CString& value) const;

    CString GetLastMissingKey() const { return m_strLastMissing; }

    // Number of printers to try in an autodetection list.
    int m_nNumPrintersToTest = 0;

private:
    struct TestEntry {
        DWORD code;
        char kind;
        CString model;
        CString file;
    };

    CConfigFile m_file;
    CString m_strFolder;
    CString m_strFileName;
    std::vector<TestEntry> m_tests;
    CString m_strLastMissing;
};
