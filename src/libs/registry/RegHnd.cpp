// SPDX-License-Identifier: Apache-2.0
#include "RegHnd.h"

#include "base/XdgFolders.h"
#include "framework/IniFile.h"
#include <QDir>
#include <QFileInfo>
#include <cctype>

CString CRegHnd::LocateRegistryFile()
{
    const QByteArray env = qgetenv("EMBLAZER_REGISTRY");
    if (!env.isEmpty())
        return CString(QString::fromLocal8Bit(env));
    const QString user = xdg::ConfigHome() + QStringLiteral("/Emblazer/registry.ini");
    if (QFileInfo::exists(user))
        return CString(user);
    for (const QString& dir : xdg::ConfigDirs())
        if (const QString system = dir + QStringLiteral("/Emblazer/registry.ini"); QFileInfo::exists(system))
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

CString CRegHnd::GetFileError() const
{
    if (m_strFile.IsEmpty())
        return CString("No registry file chosen");
    CIniFile ini;
    return ini.Load(m_strFile.ToQString()) == CIniFile::Status::Ok ? CString() : CString(ini.ErrorText());
}

CString CRegHnd::ReadStringRegValue(const CString& name) const
{
    CIniFile ini;
    if (m_strFile.IsEmpty() || ini.Load(m_strFile.ToQString()) != CIniFile::Status::Ok)
        return CString(kMissing);
    const std::optional<QString> value = ini.Value(m_strSection.ToQString(), name.ToQString());
    // A stored text that happens to be "ERROR" cannot be told from a missing value.
    return value ? CString(*value) : CString(kMissing);
}

bool CRegHnd::ParseDWORD(const CString& text, DWORD& value)
{
    const QString t = text.ToQString().trimmed();
    const bool hex = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? t.mid(2) : t;
    if (digits.isEmpty())
        return false;
    // Every character is checked before the conversion, so a sign, an inner space or a second 0x
    // prefix is refused. Characters outside ASCII become NUL, which fails both tests.
    for (const QChar c : digits)
    {
        const char ascii = c.unicode() < 128 ? char(c.unicode()) : '\0';
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(ascii)) : ascii >= '0' && ascii <= '9'))
            return false;
    }
    bool ok = false;
    const qulonglong parsed = digits.toULongLong(&ok, hex ? 16 : 10);
    // The parse is done in 64 bits so that 4294967296 is refused instead of being cut to 0, while
    // 0xFFFFFFFF still passes. On failure value keeps what it held.
    if (!ok || parsed > 0xFFFFFFFFull)
        return false;
    value = DWORD(parsed);
    return true;
}

DWORD CRegHnd::ReadDWORDRegValue(const CString& name, DWORD fallback, BOOL* ok) const
{
    const CString text = ReadStringRegValue(name);
    DWORD value = 0;
    const bool parsed = text != kMissing && ParseDWORD(text, value);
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
    const bool ok = CIniFile::Update(m_strFile.ToQString(), [&](CIniFile& ini) {
        ini.SetValue(m_strSection.ToQString(), name.ToQString(), value.ToQString());
    });
    return ok ? TRUE : FALSE;
}

std::map<CString, CString> CRegHnd::ReadPortMap() const
{
    std::map<CString, CString> ports;
    const CString file = m_strFile.IsEmpty() ? LocateRegistryFile() : m_strFile;
    CIniFile ini;
    if (ini.Load(file.ToQString()) != CIniFile::Status::Ok)
        return ports;
    const QString section = QStringLiteral("Ports");
    // Keys that differ only in case fall on one entry, and the one that comes later in the key
    // list wins.
    for (const QString& key : ini.Keys(section))
        ports[CString(key.toUpper())] = CString(ini.Value(section, key).value_or(QString()));
    return ports;
}
