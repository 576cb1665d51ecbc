// SPDX-License-Identifier: Apache-2.0
#include "ConfigFile.h"
#include "CommandTemplate.h"

#include "base/LocalFile.h"
#include <QFile>

void CConfigFile::Clear()
{
    m_entries.clear();
    m_skipped.clear();
    m_nSkipped = 0;
    m_bLoaded = false;
}

bool CConfigFile::Load(const CString& path)
{
    Clear();
    m_strPath = path;
    // A FIFO or a device named as a configuration file is refused unopened, never waited on.
    QFile file;
    if (!localfile::OpenForReading(file, path.ToQString()))
        return false;
    if (file.size() > kMaxFileSize)
        return false;
    // One byte more than allowed is asked for, so a file that grew after the size test is still
    // caught.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return false;
    return Parse(bytes);
}

bool CConfigFile::Parse(const QByteArray& bytes)
{
    m_entries.clear();
    m_skipped.clear();
    m_nSkipped = 0;
    CString section;
    int lineNumber = 0;
    qsizetype start = 0;
    while (start <= bytes.size())
    {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        auto skip = [&](const char* why) {
            ++m_nSkipped;
            m_skipped.push_back({lineNumber, why});
        };
        if (line.size() > kMaxLineLength)
        {
            skip("is longer than 1024 bytes");
            continue;
        }
        const bool hasControl = std::any_of(line.begin(), line.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 && u != '\t';
        });
        if (hasControl)
        {
            skip("holds a control byte");
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
        {
            section = CString::FromLatin1(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
        {
            skip("is not 'Key = Value'");
            continue;
        }
        const QByteArray key = line.left(eq).trimmed();
        if (key.isEmpty())
        {
            skip("is not 'Key = Value'");
            continue;
        }
        m_entries.push_back({section, CString::FromLatin1(key), CString::FromLatin1(line.mid(eq + 1).trimmed()), lineNumber});
        if (start > bytes.size())
            break;
    }
    m_bLoaded = !m_entries.empty();
    return m_bLoaded;
}

std::optional<CString> CConfigFile::Value(const CString& key) const
{
    for (const Entry& e : m_entries)
        if (e.key == key)
            return e.value;
    return std::nullopt;
}

std::vector<CString> CConfigFile::Values(const CString& key) const
{
    std::vector<CString> out;
    for (const Entry& e : m_entries)
        if (e.key == key)
            out.push_back(e.value);
    return out;
}

std::optional<long long> CConfigFile::ParseNumber(const CString& text)
{
    const QString t = text.ToQString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    long long value;
    // The other branch is fixed to base 10, so "010" is 10 while "0x10" is 16; trailing letters or
    // overflow give no value.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<char> CConfigFile::ParseHexByte(QByteArray token)
{
    if (token.startsWith("0x") || token.startsWith("0X"))
        token = token.mid(2);
    bool ok = false;
    const uint value = token.toUInt(&ok, 16);
    if (!ok || token.isEmpty() || token.size() > 2 || value > 0xFF)
        return std::nullopt;
    return char(value);
}

std::optional<QByteArray> CConfigFile::ParseBytes(const CString& text)
{
    // A plain command reads as a command template without fields: one tokenizer for both.
    const std::optional<CCommandTemplate> parsed = CCommandTemplate::Parse(text);
    if (!parsed || parsed->HasFields())
        return std::nullopt;
    return parsed->Fill(TemplateValues{});
}
