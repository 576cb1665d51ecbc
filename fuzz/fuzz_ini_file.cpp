// SPDX-License-Identifier: Apache-2.0
// The registry and profile reader: any bytes parse, write back unchanged, and a value set in them
// reads back exactly while every other value stays.

#include "FuzzSeeds.h"
#include "framework/IniFile.h"
#include <cstdint>
#include <cstdlib>

namespace {

std::vector<QByteArray> Seeds()
{
    return {QByteArray("; installation\r\n[Emblazer]\r\nPath = /opt/x;y/\r\nList=a,b\r\nQuoted=\"  x \\\" y  \"\r\n"),
            QByteArray("\xEF\xBB\xBF[Recent File List]\nFile1=/a b/c.bmp\n[Ports]\nCOM9=/dev/pts/3"),
            QByteArray("[broken\n= value\nno equals\n[Fuzz]\nFuzz Key=old\n\"\n[]\nk=\"\\\n")};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CIniFile ini;
    ini.Parse(bytes);
    Check(ini.ToBytes() == bytes);

    // The input, as text, becomes a value; the sections' values before and after are compared.
    const QString value = QString::fromUtf8(bytes.left(256));
    const QString section = QStringLiteral("Fuzz");
    const QString key = QStringLiteral("Fuzz Key");
    std::vector<std::pair<QString, QStringList>> before;
    for (const QString& s : {QString(), QStringLiteral("Emblazer"), QStringLiteral("Ports"), section})
    {
        QStringList values;
        for (const QString& k : ini.Keys(s))
            if (!(s == section && k.compare(key, Qt::CaseInsensitive) == 0))
                values << k + QLatin1Char('=') + ini.Value(s, k).value_or(QString());
        before.emplace_back(s, values);
    }
    ini.SetValue(section, key, value);
    CIniFile back;
    back.Parse(ini.ToBytes());
    Check(back.Value(section, key) == value);
    for (const auto& [s, values] : before)
    {
        QStringList now;
        for (const QString& k : back.Keys(s))
            if (!(s == section && k.compare(key, Qt::CaseInsensitive) == 0))
                now << k + QLatin1Char('=') + back.Value(s, k).value_or(QString());
        Check(now == values);
    }
    return 0;
}
