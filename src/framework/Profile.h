// SPDX-License-Identifier: Apache-2.0
#pragma once
// The framework profile: window placement, palette settings and the recent-file list, in an INI
// file (CIniFile) in the user's configuration folder: $XDG_CONFIG_HOME/<application>/profile.ini
// (default ~/.config); EMBLAZER_PROFILE names another file.

#include "CString.h"
#include "IniFile.h"

#include <functional>
#include <vector>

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

    // Between BeginBatch and the matching EndBatch, writes change only the values in memory (reads see
    // them at once); the last EndBatch lays them all over the file as it is on disk then, in one atomic
    // replacement, and says whether that succeeded. Batches nest.
    void BeginBatch();
    BOOL EndBatch();

private:
    // Writes through to the file as it is on disk now and keeps the result; in a batch, records the change.
    BOOL Write(const std::function<void(CIniFile&)>& change);

    int m_batchDepth = 0;
    std::vector<std::function<void(CIniFile&)>> m_pending;

    QString m_path;
    CIniFile m_ini;
    int m_nMaxRecent = 4;
};
