// SPDX-License-Identifier: Apache-2.0
#include "IniFile.h"
#include "base/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Reads an INI file into a list of lines, answers look-ups from that list and writes it back.
// Parse cuts the bytes into lines and ParseLine classifies each; the raw bytes and line end are
// kept beside the decoded name and value, so ToBytes only has to join them again. Look-ups and
// edits scan the list in file order and carry the name of the latest section header along, which
// is empty before the first header. Update joins load, change and save into one call.
const QByteArray kBom = "\xEF\xBB\xBF";

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CIniFile::Status CIniFile::Load(const QString& path)
{
    m_lines.clear();
    m_eol = "\n";
    m_bom = false;
    m_error.clear();
    const QFileInfo info(path);
    // Set ahead of the checks, so that the early returns below, apart from the missing file,
    // report Unreadable; Ok is set only once the bytes are parsed.
    m_status = Status::Unreadable;
    if (!info.exists())
    {
        m_status = Status::Missing;
        m_error = QStringLiteral("No such file or directory");
        return m_status;
    }
    // A FIFO or a device is not opened: a read could block for ever.
    if (info.isDir())
        m_error = QStringLiteral("It is a folder");
    else if (!info.isFile())
        m_error = QStringLiteral("It is not a regular file");
    else if (info.size() > kMaxBytes)
        m_error = QStringLiteral("It is larger than %1 bytes").arg(kMaxBytes);
    if (!m_error.isEmpty())
        return m_status;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        m_error = file.errorString();
        return m_status;
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
    {
        m_error = file.errorString();
        return m_status;
    }
    Parse(bytes);
    m_status = Status::Ok;
    return m_status;
}

// Decoded text serves only for matching; raw stays as it came, so bytes that do not decode survive
// a save. A line that fits no pattern stays Other and is written back untouched.
CIniFile::Line CIniFile::ParseLine(const QByteArray& raw, const QByteArray& eol)
{
    Line line;
    line.raw = raw;
    line.eol = eol;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
        return line;
    if (text.startsWith(QLatin1Char('[')))
    {
        // The last bracket closes the name, so "[a]b] x" names the section "a]b". Without a
        // closing bracket the line is Other, and the entries below still belong to the section
        // before it.
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close > 0)
        {
            line.kind = Line::Kind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.name = text.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = Line::Kind::Entry;
    line.value = DecodeValue(text.mid(eq + 1).trimmed());
    return line;
}

void CIniFile::Parse(const QByteArray& input)
{
    m_lines.clear();
    QByteArray bytes = input;
    m_bom = bytes.startsWith(kBom);
    if (m_bom)
        bytes.remove(0, kBom.size());
    m_eol = "\n";
    bool eolChosen = false;
    qsizetype start = 0;
    while (start < bytes.size())
    {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0)
        {
            m_lines.push_back(ParseLine(bytes.mid(start), QByteArray()));
            break;
        }
        // In "a=1\r\nb=2" the break is at 4 with a carriage return before it, so the line is the 3
        // bytes "a=1" and the next starts at 5. The nl > start test keeps the index from falling
        // to -1 when the input starts with a line break.
        const bool crlf = nl > start && bytes[nl - 1] == '\r';
        const QByteArray eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
        if (!eolChosen)
        {
            m_eol = eol;
            eolChosen = true;
        }
        m_lines.push_back(ParseLine(bytes.mid(start, nl - start - (crlf ? 1 : 0)), eol));
        start = nl + 1;
    }
}

QByteArray CIniFile::ToBytes() const
{
    QByteArray out;
    if (m_bom)
        out += kBom;
    for (const Line& line : m_lines)
        out += line.raw + line.eol;
    return out;
}

// A section may come in several blocks: each header of that name makes its entries count again, so
// the search covers all of them in file order.
int CIniFile::FindEntry(const QString& section, const QString& key) const
{
    QString current;
    for (int i = 0; i < int(m_lines.size()); ++i)
    {
        const Line& line = m_lines[size_t(i)];
        if (line.kind == Line::Kind::Section)
            current = line.name;
        else if (line.kind == Line::Kind::Entry && Same(current, section) && Same(line.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> CIniFile::Value(const QString& section, const QString& key) const
{
    const int at = FindEntry(section, key);
    if (at < 0)
        return std::nullopt;
    return m_lines[size_t(at)].value;
}

QStringList CIniFile::Keys(const QString& section) const
{
    QStringList keys;
    QString current;
    for (const Line& line : m_lines)
    {
        if (line.kind == Line::Kind::Section)
            current = line.name;
        else if (line.kind == Line::Kind::Entry && Same(current, section))
        {
            const bool seen = std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return Same(k, line.name); });
            if (!seen)
                keys << line.name;
        }
    }
    return keys;
}

void CIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray encoded = EncodeValue(value).toUtf8();
    const int at = FindEntry(section, key);
    if (at >= 0)
    {
        Line& line = m_lines[size_t(at)];
        // Keeps everything up to the '=' and the blanks behind it: "Key = old" set to "new"
        // becomes "Key = new". Blanks after the old value go with it.
        qsizetype cut = line.raw.indexOf('=') + 1;
        while (cut < line.raw.size() && IsBlank(line.raw[cut]))
            ++cut;
        line.raw = line.raw.left(cut) + encoded;
        line.value = value;
        return;
    }

    auto makeLine = [this](const QByteArray& raw) { return ParseLine(raw, m_eol); };
    const Line entry = makeLine(key.trimmed().toUtf8() + '=' + encoded);

    // After the last entry of the section's first block, else right after its header.
    int header = section.isEmpty() ? -1 : -2;
    for (int i = 0; header == -2 && i < int(m_lines.size()); ++i)
        if (m_lines[size_t(i)].kind == Line::Kind::Section && Same(m_lines[size_t(i)].name, section))
            header = i;
    if (header == -2)
    {
        if (!m_lines.empty())
        {
            // A last line without a line end would otherwise run together with the line added
            // after it.
            if (m_lines.back().eol.isEmpty())
                m_lines.back().eol = m_eol;
            if (!QString::fromUtf8(m_lines.back().raw).trimmed().isEmpty())
                m_lines.push_back(makeLine(QByteArray()));
        }
        m_lines.push_back(makeLine('[' + section.toUtf8() + ']'));
        m_lines.push_back(entry);
        return;
    }
    // With "[A]", "x=1", "", "[B]" and section A, header is 0, the last entry is at 1 and the new
    // line goes in at 2, ahead of the blank. An empty section name with no entry before the first
    // header gives position 0.
    int insertAt = header;
    for (int i = header + 1; i < int(m_lines.size()) && m_lines[size_t(i)].kind != Line::Kind::Section; ++i)
        if (m_lines[size_t(i)].kind == Line::Kind::Entry)
            insertAt = i;
    const size_t pos = size_t(insertAt + 1);
    if (pos > 0 && m_lines[pos - 1].eol.isEmpty())
        m_lines[pos - 1].eol = m_eol;
    m_lines.insert(m_lines.begin() + qsizetype(pos), entry);
}

bool CIniFile::Remove(const QString& section, const QString& key)
{
    bool removed = false;
    int at;
    // Removing only the first line would let a later duplicate become the value.
    while ((at = FindEntry(section, key)) >= 0)
    {
        m_lines.erase(m_lines.begin() + at);
        removed = true;
    }
    return removed;
}

bool CIniFile::Save(const QString& path, QString* error) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveFileAtomically(path, ToBytes(), error);
}

bool CIniFile::Update(const QString& path, const std::function<void(CIniFile&)>& change, QString* error)
{
    CIniFile ini;
    // Saving after a failed read would replace the file's content with little more than the
    // change, so only Ok and Missing go on.
    if (ini.Load(path) == Status::Unreadable)
    {
        if (error)
            *error = ini.ErrorText();
        return false;
    }
    change(ini);
    return ini.Save(path, error);
}

QString CIniFile::EncodeValue(const QString& value)
{
    // Such a value must be quoted, or DecodeValue would take its own quotes for the enclosing pair
    // and drop them: "a" with its quotes is written as "\"a\"".
    const bool enclosed = value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"');
    // A plain value keeps its backslashes single, since DecodeValue undoes escapes only inside
    // quotes: C:\new stays C:\new.
    const bool plain = !enclosed && value == value.trimmed() && !value.contains(QLatin1Char('\n')) &&
                       !value.contains(QLatin1Char('\r'));
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value)
    {
        switch (c.unicode())
        {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString CIniFile::DecodeValue(const QString& raw)
{
    if (raw.size() < 2 || raw.front() != QLatin1Char('"') || raw.back() != QLatin1Char('"'))
        return raw;
    const QString inner = raw.mid(1, raw.size() - 2);
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i)
    {
        const QChar c = inner[i];
        if (c != QLatin1Char('\\') || i + 1 == inner.size())
        {
            out += c;
            continue;
        }
        const QChar next = inner[i + 1];
        switch (next.unicode())
        {
        case '"': out += QLatin1Char('"'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += c; out += next; break; // an unknown escape stands as written
        }
        // Steps over the escaped character too, so that \\n yields a backslash and an n, not a
        // line break.
        ++i;
    }
    return out;
}
