// SPDX-License-Identifier: Apache-2.0
#include "LoadCfgFileApp.h"
#include "ConfigPath.h"

CLoadCfgFileApp::CLoadCfgFileApp(CWnd*, const CString& folder, const CString& fileName)
    : m_strFolder(folder), m_strFileName(fileName)
{
}

BOOL CLoadCfgFileApp::LoadFileAppCfgInfo()
{
    m_printers.clear();
    const bool ok = m_file.Load(config::NativePath(GetFilePath()));
    if (ok)
        for (const CString& entry : m_file.Values(CString("Printer")))
        {
            const int bar = entry.Find('|');
            // "A | b.cfg" gives model "A" and file "b.cfg"; an entry with no bar or nothing before
            // it is dropped.
            if (bar <= 0)
                continue;
            CString model = entry.Left(bar);
            CString file = entry.Mid(bar + 1);
            model.Trim();
            file.Trim();
            if (!model.IsEmpty() && !file.IsEmpty())
                m_printers.push_back({model, file});
        }
    // Runs after a failed read too, when m_file has no entries, so a subclass must cope with
    // missing keys.
    LoadSpecificKeys();
    return ok ? TRUE : FALSE;
}

BOOL CLoadCfgFileApp::GetCfgFileApp(const CString& key, CString& value) const
{
    auto found = m_file.Value(key);
    if (!found)
        return FALSE;
    value = *found;
    return TRUE;
}
