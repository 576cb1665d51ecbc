// SPDX-License-Identifier: Apache-2.0
#include "Profile.h"

#include "base/XdgFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps the settings in memory as a CIniFile and lays writes over the file on disk. Reads look
// only at the copy in memory; a write is a function handed to Write, which loads the file afresh,
// applies the function and saves. In a batch it is applied to memory and queued, and the last
// EndBatch runs the queue over a fresh load. A change can thus run twice, so it has to work from
// the CIniFile it is given.
const QString kRecentSection = QStringLiteral("Recent File List");

QString RecentKey(int i)
{
    return QStringLiteral("File%1").arg(i);
}

} // namespace

CProfile::CProfile(const CString& appName)
{
    const QByteArray file = qgetenv("EMBLAZER_PROFILE");
    if (!file.isEmpty())
        m_path = QString::fromLocal8Bit(file);
    else
    {
        m_path = xdg::ConfigHome() + QLatin1Char('/') + appName.ToQString() + QStringLiteral("/profile.ini");
    }
    m_ini.Load(m_path);
}

UINT CProfile::GetProfileInt(const CString& section, const CString& entry, int defaultValue) const
{
    const std::optional<QString> text = m_ini.Value(section.ToQString(), entry.ToQString());
    if (!text)
        return UINT(defaultValue);
    QString t = text->trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const bool hex = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    const qlonglong value = (hex ? t.mid(2) : t).toLongLong(&ok, hex ? 16 : 10);
    // "--5" loses one sign and then fails the digit test; empty text, a bad digit or a magnitude
    // above 0xFFFFFFFF also give the default.
    if (!ok || t.isEmpty() || !(t[0].isDigit()) || value > 0xFFFFFFFFll)
        return UINT(defaultValue);
    // A stored "-1" is parsed as 1 and negated, so it comes back as 4294967295, which is -1 again
    // once put in an int.
    return UINT(negative ? -value : value);
}

CString CProfile::GetProfileString(const CString& section, const CString& entry, const CString& defaultValue) const
{
    const std::optional<QString> value = m_ini.Value(section.ToQString(), entry.ToQString());
    return value ? CString(*value) : defaultValue;
}

BOOL CProfile::Write(const std::function<void(CIniFile&)>& change)
{
    if (m_batchDepth > 0)
    {
        change(m_ini);
        m_pending.push_back(change);
        return TRUE;
    }
    CIniFile fresh;
    if (fresh.Load(m_path) == CIniFile::Status::Unreadable)
        return FALSE;
    change(fresh);
    if (!fresh.Save(m_path))
        return FALSE;
    // Memory takes over the result only after the save, and with it whatever others wrote to the
    // file.
    m_ini = fresh;
    return TRUE;
}

void CProfile::BeginBatch()
{
    ++m_batchDepth;
}

BOOL CProfile::EndBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return TRUE;
    if (m_pending.empty())
        return TRUE;
    std::vector<std::function<void(CIniFile&)>> changes;
    changes.swap(m_pending);
    // The depth is 0 here, so Write runs this function before it returns and does not queue it;
    // the reference to changes stays valid.
    return Write([&](CIniFile& ini) {
        for (const auto& change : changes)
            change(ini);
    });
}

BOOL CProfile::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    return Write([s = section.ToQString(), e = entry.ToQString(), v = QString::number(value)](CIniFile& ini) {
        ini.SetValue(s, e, v);
    });
}

BOOL CProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    return Write([s = section.ToQString(), e = entry.ToQString(), v = value.ToQString()](CIniFile& ini) {
        ini.SetValue(s, e, v);
    });
}

void CProfile::SetRecentFileCount(int maxFiles)
{
    m_nMaxRecent = std::max(0, maxFiles);
}

void CProfile::AddToRecentFileList(const CString& path)
{
    if (m_nMaxRecent == 0 || path.IsEmpty())
        return;
    const QString full = QFileInfo(path.ToQString()).absoluteFilePath();
    // The change is kept by a batch, so it holds copies, not references.
    Write([this, full](CIniFile& ini) {
        QStringList files;
        for (int i = 1; i <= m_nMaxRecent; ++i)
            if (const auto f = ini.Value(kRecentSection, RecentKey(i)); f && !f->isEmpty())
                files << *f;
        files.removeAll(full);
        files.prepend(full);
        while (files.size() > m_nMaxRecent)
            files.removeLast();
        for (int i = 0; i < files.size(); ++i)
            ini.SetValue(kRecentSection, RecentKey(i + 1), files[i]);
        // With room for 4, File1=a, File2 empty and File3=c, adding c writes c and a as File1 and
        // File2; the old File3 must go, or c would be listed twice.
        for (int i = int(files.size()) + 1; i <= m_nMaxRecent; ++i)
            ini.Remove(kRecentSection, RecentKey(i));
    });
}

CStringArray CProfile::GetRecentFiles() const
{
    CStringArray out;
    for (int i = 1; i <= m_nMaxRecent; ++i)
        if (const auto f = m_ini.Value(kRecentSection, RecentKey(i)); f && !f->isEmpty())
            out.Add(CString(*f));
    return out;
}
