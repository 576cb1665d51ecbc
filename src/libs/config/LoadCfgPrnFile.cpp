/*
 * Reads one printer configuration file and gives typed access to its keys: numbers, command bytes
 * and plain text. InitCCfgFl only stores the folder and name, so a LoadPublicCfgFile call must
 * succeed before the getters find anything. Loading also turns the PrinterToTest lines into
 * m_tests, which the getter by index reads. The getters by key search m_file, and those that fill
 * a caller's value leave it unchanged when they fail.
 */
#include "LoadCfgPrnFile.h"
#include "ConfigPath.h"

#include <cstring>

BOOL CLoadCfgPrnFile::InitCCfgFl(CWnd*, const CString& folder, const CString& fileName)
{
    m_strFolder = folder;
    m_strFileName = fileName;
    return TRUE;
}

BOOL CLoadCfgPrnFile::LoadPublicCfgFile()
{
    return LoadPublicCfgFile(m_strFolder + m_strFileName);
}

BOOL CLoadCfgPrnFile::LoadPublicCfgFile(const CString& fullPath)
{
    // Cleared first, so a failed load leaves no tests from an earlier file.
    m_tests.clear();
    m_nNumPrintersToTest = 0;
    if (!m_file.Load(config::NativePath(fullPath)))
        return FALSE;
    // "PrinterToTest = code, kind, model|file"
    for (const CString& value : m_file.Values(CString("PrinterToTest")))
    {
        const QStringList parts = value.ToQString().split(QLatin1Char(','));
        if (parts.size() < 3)
            continue;
        const auto code = CConfigFile::ParseNumber(CString(parts[0]));
        const QString kind = parts[1].trimmed();
        // Commas after the second belong to the model or file name, so the parts are joined again:
        // "3, D, X 1,2|x.cfg" gives model "X 1,2" and file "x.cfg".
        const QString rest = parts.mid(2).join(QLatin1Char(',')).trimmed();
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        // A line that breaks a rule is dropped without failing the load; the bar may be neither
        // first nor last.
        if (!code || *code < 0 || *code > 0xFFFF || kind.size() != 1 || bar <= 0 || bar == rest.size() - 1)
            continue;
        m_tests.push_back({DWORD(*code), char(kind.at(0).toLatin1()), CString(rest.left(bar).trimmed()),
                           CString(rest.mid(bar + 1).trimmed())});
    }
    m_nNumPrintersToTest = int(m_tests.size());
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetOptionPrintersToTest(const CString& key, DWORD& value, BOOL bReport)
{
    auto text = m_file.Value(key);
    auto number = text ? CConfigFile::ParseNumber(*text) : std::nullopt;
    // The number must fit 32 unsigned bits, so "-1" is refused.
    if (!number || *number < 0 || *number > 0xFFFFFFFFLL)
    {
        // The key is also noted when it is present but its text is no usable number.
        if (bReport)
            m_strLastMissing = key;
        return FALSE;
    }
    value = DWORD(*number);
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetOptionPrintersToTest(const CString& key, int& value, BOOL bReport)
{
    DWORD v = 0;
    if (!GetOptionPrintersToTest(key, v, bReport))
        return FALSE;
    // Values above INT_MAX turn negative here: 0xFFFFFFFF becomes -1.
    value = int(v);
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetOptionPrintersToTest(int index, CString& model, char& kind, DWORD& code, CString& entry) const
{
    if (index < 0 || index >= int(m_tests.size()))
        return FALSE;
    const TestEntry& t = m_tests[size_t(index)];
    model = t.model;
    kind = t.kind;
    code = t.code;
    entry = t.model + "|" + t.file;
    return TRUE;
}

// Empty for a missing key and for a malformed value alike; the overload with problem tells them
// apart.
QByteArray CLoadCfgPrnFile::GetCommand(const CString& key) const
{
    auto text = m_file.Value(key);
    if (!text)
        return QByteArray();
    return CConfigFile::ParseBytes(*text).value_or(QByteArray());
}

QByteArray CLoadCfgPrnFile::GetCommand(const CString& key, QString& problem) const
{
    const auto text = m_file.Value(key);
    if (!text)
    {
        problem = QStringLiteral("%1 has no %2 command").arg(GetFilePath().ToQString(), key.ToQString());
        return QByteArray();
    }
    const auto bytes = CConfigFile::ParseBytes(*text);
    if (!bytes || bytes->isEmpty())
    {
        problem = QStringLiteral("%1 = %2 in %3 is not a list of hexadecimal bytes")
                      .arg(key.ToQString(), text->ToQString(), GetFilePath().ToQString());
        return QByteArray();
    }
    return *bytes;
}

// Both limits are allowed values: with min 1 and max 8, "0x8" is accepted and "9" is refused. The
// text in what is the phrase the message puts before the range.
BOOL CLoadCfgPrnFile::GetBoundedOption(const CString& key, DWORD min, DWORD max, const char* what, DWORD& value,
                                       QString& problem) const
{
    const auto text = m_file.Value(key);
    if (!text)
    {
        problem = QStringLiteral("%1 gives no %2").arg(GetFilePath().ToQString(), key.ToQString());
        return FALSE;
    }
    const auto number = CConfigFile::ParseNumber(*text);
    if (!number || *number < qint64(min) || *number > qint64(max))
    {
        problem = QStringLiteral("%1 = %2 in %3 is not %4 (%5 … %6)")
                      .arg(key.ToQString(), text->ToQString(), GetFilePath().ToQString(), QString::fromUtf8(what))
                      .arg(min)
                      .arg(max);
        return FALSE;
    }
    value = DWORD(*number);
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetNumBytePrintersComando(const CString& key, DWORD& length, DWORD& extra) const
{
    const QByteArray command = GetCommand(key);
    if (command.isEmpty())
        return FALSE;
    length = DWORD(command.size());
    // The command is not empty here, so the subtraction cannot wrap; "1B 2A 00" gives length 3 and
    // extra 2.
    extra = length - 1;
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetCommandPrinters(const CString& key, BYTE* buffer, DWORD capacity, DWORD& length,
                                         DWORD& extra) const
{
    const QByteArray command = GetCommand(key);
    // A command longer than capacity is refused whole, so the buffer never receives a cut-off
    // command.
    if (command.isEmpty() || !buffer || DWORD(command.size()) > capacity)
        return FALSE;
    std::memcpy(buffer, command.constData(), size_t(command.size()));
    length = DWORD(command.size());
    extra = length - 1;
    return TRUE;
}

BOOL CLoadCfgPrnFile::GetValueText(const CString& key, CString& value) const
{
    auto text = m_file.Value(key);
    if (!text)
        return FALSE;
    value = *text;
    return TRUE;
}
