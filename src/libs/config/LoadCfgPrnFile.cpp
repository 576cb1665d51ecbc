// SPDX-License-Identifier: Apache-2.0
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

QByteArray CLoadCfgPrnFile::GetCommand(const CString& key) const
{
    QString problem;
    return GetCommand(key, problem);
}

QByteArray CLoadCfgPrnFile::GetCommand(const CString& key, QString& problem) const
{
    return GetCommand(key, TemplateValuesFor(key), problem);
}

QByteArray CLoadCfgPrnFile::GetCommand(const CString& key, const TemplateValues& values, QString& problem) const
{
    const auto text = m_file.Value(key);
    if (!text)
    {
        problem = QStringLiteral("%1 has no %2 command").arg(GetFilePath().ToQString(), key.ToQString());
        return QByteArray();
    }
    // A plain byte list is read as it always was; only a list with fields goes through the filler.
    if (const auto bytes = CConfigFile::ParseBytes(*text); bytes && !bytes->isEmpty())
        return *bytes;
    QString why;
    const auto parsed = CCommandTemplate::Parse(*text, &why);
    if (!parsed || !parsed->HasFields())
    {
        problem = QStringLiteral("%1 = %2 in %3 is not a list of hexadecimal bytes")
                      .arg(key.ToQString(), text->ToQString(), GetFilePath().ToQString());
        return QByteArray();
    }
    const auto filled = parsed->Fill(values, &why);
    if (!filled)
    {
        problem = QStringLiteral("%1 = %2 in %3 cannot be filled: %4")
                      .arg(key.ToQString(), text->ToQString(), GetFilePath().ToQString(), why);
        return QByteArray();
    }
    return *filled;
}

TemplateValues CLoadCfgPrnFile::TemplateValuesFor(const CString& key) const
{
    TemplateValues v;
    auto number = [this](const char* name) -> qint64 {
        const auto text = m_file.Value(CString(name));
        const auto n = text ? CConfigFile::ParseNumber(*text) : std::nullopt;
        return n && *n >= 0 && *n <= 0xFFFFFFFFLL ? *n : -1;
    };
    v.width = number("DotX");
    v.height = number("DotY");
    const bool once = key == CString("CmdPrintOnce");
    v.length = printerform::DataLength(v.width, v.height, once ? printerform::Layout::Rows : GetLogoLayout());
    // The numbered keys carry their logo: "CmdTxLogo" or "CmdPrtLogo" and the character 48 + n, or
    // "CmdPrtLogo" and n in two digits, with a sub-logo's two digits after it.
    const QString k = key.ToQString();
    for (const QLatin1String prefix : {QLatin1String("CmdTxLogo"), QLatin1String("CmdPrtLogo")})
    {
        if (!k.startsWith(prefix))
            continue;
        const QString rest = k.mid(prefix.size());
        bool digits = !rest.isEmpty();
        for (const QChar c : rest)
            digits = digits && c.isDigit();
        if (rest.size() == 1 && rest[0].unicode() > '0')
            v.slot = rest[0].unicode() - '0';
        else if (prefix == QLatin1String("CmdPrtLogo") && digits && (rest.size() == 2 || rest.size() == 4))
            v.slot = rest.left(2).toInt();
    }
    return v;
}

printerform::Form CLoadCfgPrnFile::GetLogoForm() const
{
    const auto text = m_file.Value(CString("LogoForm"));
    return text ? printerform::ParseForm(text->ToQString()).value_or(printerform::Form::Maker) : printerform::Form::Maker;
}

printerform::Layout CLoadCfgPrnFile::GetLogoLayout() const
{
    const auto text = m_file.Value(CString("LogoLayout"));
    return text ? printerform::ParseLayout(text->ToQString()).value_or(printerform::Layout::Rows)
                : printerform::Layout::Rows;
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
