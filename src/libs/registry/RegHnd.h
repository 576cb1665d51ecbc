#pragma once
// Registry values of the installation, kept in an INI file (see docs/config-files.md):
// EMBLAZER_REGISTRY names the file; else the user's $XDG_CONFIG_HOME/Emblazer/registry.ini,
// falling back to /etc/xdg/Emblazer/registry.ini. Values lie in the section named after the
// application; the [Ports] section maps port names to devices.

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

    CString ReadStringRegValue(const CString& name) const;
    // fallback when the value is missing or not a number; *ok (when given) tells which.
    DWORD ReadDWORDRegValue(const CString& name, DWORD fallback, BOOL* ok = nullptr) const;
    BOOL WriteDWORDRegValue(const CString& name, DWORD value);
    BOOL WriteStringRegValue(const CString& name, const CString& value);

    // Explicit port-name to device entries of the [Ports] section (COM9=/dev/pts/4, ...).
    std::map<CString, CString> ReadPortMap() const;

    // The file that InitObject would use, following the rule above.
    static CString LocateRegistryFile();

private:
    CString m_strFile;
    CString m_strSection;
};
