#pragma once
// The framework profile: window placement, palette settings and the recent-file list, in an INI
// file (CIniFile) in the user's configuration folder: $XDG_CONFIG_HOME/<application>/profile.ini
// (default ~/.config); EMBLAZER_PROFILE names another file.

#include "CString.h"
#include "IniFile.h"

class CProfile {
public:
    explicit CProfile(const CString& appName);

    // Numbers are decimal, or hexadecimal after 0x, with an optional sign.
    UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
    CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString()) const;
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value);
    BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value);

    // The recent-file list, newest first, at most maxFiles entries.
    void SetRecentFileCount(int maxFiles);
    void AddToRecentFileList(const CString& path);
    CStringArray GetRecentFiles() const;

    CString GetFileName() const { return CString(m_path); }

private:
    // Writes through to the file as it is on disk now and keeps the result.
    BOOL Write(const std::function<void(CIniFile&)>& change);

    QString m_path;
    CIniFile m_ini;
    int m_nMaxRecent = 4;
};
