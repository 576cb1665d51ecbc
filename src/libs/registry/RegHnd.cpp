#include "RegHnd.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

CString CRegHnd::LocateRegistryFile()
{
    const QByteArray env = qgetenv("EMBLAZER_REGISTRY");
    if (!env.isEmpty())
        return CString(QString::fromLocal8Bit(env));
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString user = config + QStringLiteral("/Emblazer/registry.ini");
    if (QFileInfo::exists(user))
        return CString(user);
    const QString system = QStringLiteral("/etc/xdg/Emblazer/registry.ini");
    if (QFileInfo::exists(system))
        return CString(system);
    return CString(user);
}

BOOL CRegHnd::InitObject(CWnd*, const CString& appName)
{
    if (appName.IsEmpty())
        return FALSE;
    m_strFile = LocateRegistryFile();
    m_strSection = appName;
    return TRUE;
}

CString CRegHnd::ReadStringRegValue(const CString& name) const
{
    if (m_strFile.IsEmpty() || !QFileInfo::exists(m_strFile.ToQString()))
        return CString(kMissing);
    QSettings ini(m_strFile.ToQString(), QSettings::IniFormat);
    const QVariant value = ini.value(m_strSection.ToQString() + QLatin1Char('/') + name.ToQString());
    if (!value.isValid() || ini.status() != QSettings::NoError)
        return CString(kMissing);
    // A value with commas reads back as a list; the registry holds plain texts.
    if (value.typeId() == QMetaType::QStringList)
        return CString(value.toStringList().join(QLatin1Char(',')));
    return CString(value.toString());
}

DWORD CRegHnd::ReadDWORDRegValue(const CString& name, DWORD fallback, BOOL* ok) const
{
    const CString text = ReadStringRegValue(name);
    bool parsed = false;
    DWORD value = 0;
    if (text != kMissing)
        value = DWORD(text.ToQString().trimmed().toULongLong(&parsed, 0));
    if (ok)
        *ok = parsed ? TRUE : FALSE;
    return parsed ? value : fallback;
}

BOOL CRegHnd::WriteDWORDRegValue(const CString& name, DWORD value)
{
    return WriteStringRegValue(name, CString(QString::number(value)));
}

BOOL CRegHnd::WriteStringRegValue(const CString& name, const CString& value)
{
    if (m_strFile.IsEmpty())
        return FALSE;
    QDir().mkpath(QFileInfo(m_strFile.ToQString()).absolutePath());
    QSettings ini(m_strFile.ToQString(), QSettings::IniFormat);
    ini.setValue(m_strSection.ToQString() + QLatin1Char('/') + name.ToQString(), value.ToQString());
    ini.sync();
    return ini.status() == QSettings::NoError ? TRUE : FALSE;
}

std::map<CString, CString> CRegHnd::ReadPortMap() const
{
    std::map<CString, CString> ports;
    const CString file = m_strFile.IsEmpty() ? LocateRegistryFile() : m_strFile;
    if (!QFileInfo::exists(file.ToQString()))
        return ports;
    QSettings ini(file.ToQString(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Ports"));
    for (const QString& key : ini.childKeys())
        ports[CString(key.toUpper())] = CString(ini.value(key).toString());
    ini.endGroup();
    return ports;
}
