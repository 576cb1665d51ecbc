// SPDX-License-Identifier: Apache-2.0
#include "CommandTemplate.h"

#include "ConfigFile.h"

#include <algorithm>

namespace {

using Field = CCommandTemplate::Field;

struct FieldName {
    const char* name;
    Field field;
    bool numeric; // takes a constant and a byte count
};

constexpr FieldName kFields[] = {
    {"width", Field::Width, true},           {"height", Field::Height, true},
    {"widthbytes", Field::WidthBytes, true}, {"heightbytes", Field::HeightBytes, true},
    {"length", Field::Length, true},         {"slot", Field::Slot, true},
    {"count", Field::Count, true},           {"slotchar", Field::SlotChar, false},
    {"key", Field::Key, false},
};

bool Fail(QString* problem, const QString& why)
{
    if (problem)
        *problem = why;
    return false;
}

// "{name}", "{name+K}", "{name-K}", each optionally ":N" with N 1, 2 or 4.
bool ParseField(const QByteArray& inner, Field& field, qint64& add, int& size, QString* problem)
{
    const QString written = QStringLiteral("{%1}").arg(QString::fromLatin1(inner));
    QByteArray body = inner;
    size = 1;
    bool sized = false;
    if (const qsizetype colon = body.indexOf(':'); colon >= 0)
    {
        const QByteArray n = body.mid(colon + 1);
        if (n != "1" && n != "2" && n != "4")
            return Fail(problem, QStringLiteral("%1: the byte count after ':' is 1, 2 or 4").arg(written));
        size = n.toInt();
        sized = true;
        body = body.left(colon);
    }
    add = 0;
    bool added = false;
    const qsizetype sign = std::max(body.indexOf('+'), body.indexOf('-'));
    if (sign >= 0)
    {
        bool ok = false;
        const QByteArray k = body.mid(sign + 1);
        add = k.toLongLong(&ok, 10);
        if (!ok || k.isEmpty() || !std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; })
            || add > 0xFFFFFFFFLL)
            return Fail(problem, QStringLiteral("%1: the constant is a decimal number").arg(written));
        if (body[sign] == '-')
            add = -add;
        added = true;
        body = body.left(sign);
    }
    for (const FieldName& f : kFields)
    {
        if (body != f.name)
            continue;
        if (!f.numeric && (sized || added))
            return Fail(problem, QStringLiteral("%1: {%2} takes no constant and no byte count")
                                     .arg(written, QString::fromLatin1(f.name)));
        field = f.field;
        if (field == Field::Key)
            size = 2;
        return true;
    }
    return Fail(problem, QStringLiteral("%1 is not a field").arg(written));
}

} // namespace

std::optional<CCommandTemplate> CCommandTemplate::Parse(const CString& text, QString* problem)
{
    const QByteArray src = text.ToLatin1();
    CCommandTemplate out;
    QByteArray literal;
    int total = 0;
    auto flush = [&] {
        if (!literal.isEmpty())
            out.m_parts.push_back({literal, Field::None, 0, int(literal.size()), QString()});
        literal.clear();
    };
    qsizetype i = 0;
    while (i < src.size())
    {
        const char c = src[i];
        if (c == ' ' || c == '\t' || c == ',')
        {
            ++i;
            continue;
        }
        if (c == '"')
        {
            const qsizetype close = src.indexOf('"', i + 1);
            if (close < 0)
                return Fail(problem, QStringLiteral("a quote is not closed")), std::nullopt;
            literal += src.mid(i + 1, close - i - 1);
            total += int(close - i - 1);
            i = close + 1;
        }
        else if (c == '{')
        {
            const qsizetype close = src.indexOf('}', i + 1);
            if (close < 0)
                return Fail(problem, QStringLiteral("a '{' is not closed")), std::nullopt;
            Part part;
            if (!ParseField(src.mid(i + 1, close - i - 1), part.field, part.add, part.size, problem))
                return std::nullopt;
            part.text = QString::fromLatin1(src.mid(i, close - i + 1));
            flush();
            total += part.size;
            out.m_parts.push_back(part);
            i = close + 1;
        }
        else
        {
            qsizetype j = i;
            while (j < src.size() && src[j] != ' ' && src[j] != '\t' && src[j] != ',' && src[j] != '"' && src[j] != '{')
                ++j;
            const QByteArray token = src.mid(i, j - i);
            const std::optional<char> byte = CConfigFile::ParseHexByte(token);
            if (!byte)
                return Fail(problem, QStringLiteral("%1 is not a hexadecimal byte").arg(QString::fromLatin1(token))),
                       std::nullopt;
            literal += *byte;
            ++total;
            i = j;
        }
        if (total > CConfigFile::kMaxCommandLength)
            return Fail(problem, QStringLiteral("longer than %1 bytes").arg(CConfigFile::kMaxCommandLength)),
                   std::nullopt;
    }
    flush();
    if (out.m_parts.empty())
        return Fail(problem, QStringLiteral("no byte")), std::nullopt;
    return out;
}

bool CCommandTemplate::HasFields() const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [](const Part& p) { return p.field != Field::None; });
}

bool CCommandTemplate::Uses(Field field) const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [field](const Part& p) { return p.field == field; });
}

int CCommandTemplate::FilledSize() const
{
    int n = 0;
    for (const Part& p : m_parts)
        n += p.field == Field::None ? int(p.bytes.size()) : p.size;
    return n;
}

std::optional<QByteArray> CCommandTemplate::Fill(const TemplateValues& v, QString* problem) const
{
    QByteArray out;
    for (const Part& p : m_parts)
    {
        if (p.field == Field::None)
        {
            out += p.bytes;
            continue;
        }
        qint64 value = -1;
        switch (p.field)
        {
        case Field::Width: value = v.width; break;
        case Field::Height: value = v.height; break;
        // A row goes out as its whole bytes; the column layout pads the last band of 8 dots.
        case Field::WidthBytes: value = v.width < 0 ? -1 : v.width / 8; break;
        case Field::HeightBytes: value = v.height < 0 ? -1 : (v.height + 7) / 8; break;
        case Field::Length: value = v.length; break;
        case Field::Slot:
        case Field::SlotChar:
        case Field::Key: value = v.slot; break;
        case Field::Count: value = v.count; break;
        case Field::None: break;
        }
        if (value < 0)
            return Fail(problem, QStringLiteral("%1 has no value here").arg(p.text)), std::nullopt;
        if (p.field == Field::Key)
        {
            // Two digits: key codes "01" to "99", within the printable codes a key may use.
            if (value > 99)
                return Fail(problem, QStringLiteral("%1 = %2 is more than two digits").arg(p.text).arg(value)),
                       std::nullopt;
            out += char('0' + value / 10);
            out += char('0' + value % 10);
            continue;
        }
        if (p.field == Field::SlotChar)
            value += '0';
        value += p.add;
        const qint64 limit = p.size == 4 ? 0xFFFFFFFFLL : (qint64(1) << (8 * p.size)) - 1;
        if (value < 0 || value > limit)
            return Fail(problem, QStringLiteral("%1 = %2 does not fit in %3 byte%4")
                                     .arg(p.text)
                                     .arg(value)
                                     .arg(p.size)
                                     .arg(p.size == 1 ? "" : "s")),
                   std::nullopt;
        for (int b = 0; b < p.size; ++b)
            out += char((value >> (8 * b)) & 0xFF);
    }
    return out;
}
