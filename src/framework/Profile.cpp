#include "Profile.h"

#include <QFileInfo>

namespace {
QString Key(const CString& section, const CString& entry)
{
    return section.ToQString() + QLatin1Char('/') + entry.ToQString();
}
} // namespace

CProfile::CProfile(const CString& appName)
{
    const QByteArray file = qgetenv("EMBLAZER_PROFILE");
    if (!file.isEmpty())
        m_settings = std::make_unique<QSettings>(QString::fromLocal8Bit(file), QSettings::IniFormat);
    else
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, appName.ToQString(),
                                                 QStringLiteral("profile"));
}

UINT CProfile::GetProfileInt(const CString& section, const CString& entry, int defaultValue) const
{
    bool ok = false;
    const int value = m_settings->value(Key(section, entry)).toInt(&ok);
    return UINT(ok ? value : defaultValue);
}

CString CProfile::GetProfileString(const CString& section, const CString& entry, const CString& defaultValue) const
{
    const QVariant value = m_settings->value(Key(section, entry));
    return value.isValid() ? CString(value.toString()) : defaultValue;
}

BOOL CProfile::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    m_settings->setValue(Key(section, entry), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

BOOL CProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    m_settings->setValue(Key(section, entry), value.ToQString());
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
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
    QStringList files;
    for (const CString& f : GetRecentFiles())
        files << f.ToQString();
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > m_nMaxRecent)
        files.removeLast();
    m_settings->beginGroup(QStringLiteral("Recent File List"));
    m_settings->remove(QString());
    for (int i = 0; i < files.size(); ++i)
        m_settings->setValue(QStringLiteral("File%1").arg(i + 1), files[i]);
    m_settings->endGroup();
    m_settings->sync();
}

CStringArray CProfile::GetRecentFiles() const
{
    CStringArray out;
    for (int i = 1; i <= m_nMaxRecent; ++i)
    {
        const QString f = m_settings->value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!f.isEmpty())
            out.Add(CString(f));
    }
    return out;
}
