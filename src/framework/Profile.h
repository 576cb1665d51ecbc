#pragma once
// The framework profile: window placement, palette settings and the recent-file list, kept with
// QSettings in the user's configuration folder (EMBLAZER_PROFILE names another file, for tests).

#include "CString.h"
#include <QSettings>
#include <memory>

class CProfile {
public:
    explicit CProfile(const CString& appName);

    UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
    CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString()) const;
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value);
    BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value);

    // The recent-file list, newest first, at most maxFiles entries.
    void SetRecentFileCount(int maxFiles);
    void AddToRecentFileList(const CString& path);
    CStringArray GetRecentFiles() const;

    QSettings& Settings() { return *m_settings; }

private:
    std::unique_ptr<QSettings> m_settings;
    int m_nMaxRecent = 4;
};
