// SPDX-License-Identifier: Apache-2.0
#pragma once
// Registry values of the installation, kept in an INI file (see docs/config-files.md):
// EMBLAZER_REGISTRY names the file; else the user's $XDG_CONFIG_HOME/Emblazer/registry.ini,
// falling back to the first Emblazer/registry.ini of $XDG_CONFIG_DIRS (default /etc/xdg). Values lie in the section named after the
// application; the [Ports] section maps port names to devices. The file is read and written by
// CIniFile: values read back exactly as written, and a write keeps every other line.

#include "framework/CString.h"
#include <map>

class CWnd;

class CRegHnd {
public:
    // The text that answers a missing or unreadable text value.
    static constexpr const char* kMissing = "ERROR";

    BOOL InitObject(CWnd* pWnd, const CString& appName);
    bool IsInitialised() const { return !m_strFile.IsEmpty(); }
    CString GetFileName() const { return m_strFile; }
    // Why the file cannot be read ("No such file or directory", "Permission denied", ...);
    // empty when it can.
    CString GetFileError() const;

    CString ReadStringRegValue(const CString& name) const;
    // Decimal ("010" is 10), or hexadecimal after 0x; fallback when the value is missing or not
    // a 32-bit number; *ok (when given) tells which.
    DWORD ReadDWORDRegValue(const CString& name, DWORD fallback, BOOL* ok = nullptr) const;
    BOOL WriteDWORDRegValue(const CString& name, DWORD value);
    BOOL WriteStringRegValue(const CString& name, const CString& value);

    // Explicit port-name to device entries of the [Ports] section (COM9=/dev/pts/4, ...).
    std::map<CString, CString> ReadPortMap() const;

    // The file that InitObject would use, following the rule above.
    static CString LocateRegistryFile();
    // The number rule of the DWORD values; false for anything else.
    static bool ParseDWORD(const CString& text, DWORD& value);

private:
    CString m_strFile;
    CString m_strSection;
};
