// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reader shared by every configuration file: "Key = Value" lines, read with bounds checks.
// The syntax and the rules for bad lines are written down in docs/config-files.md.

#include "framework/CString.h"
#include "framework/Types.h"
#include <QByteArray>
#include <optional>
#include <vector>

class CConfigFile {
public:
    static constexpr qint64 kMaxFileSize = 1 << 20;   // larger files are refused whole
    static constexpr int kMaxLineLength = 1024;       // longer lines are skipped
    static constexpr int kMaxCommandLength = 4096;    // longer command values are invalid

    struct Entry {
        CString section;
        CString key;
        CString value;
        int line = 0;
    };

    // Reads a file; false when it cannot be opened, is too large or holds no text at all.
    bool Load(const CString& path);
    bool Parse(const QByteArray& bytes);
    void Clear();

    bool IsLoaded() const { return m_bLoaded; }
    CString GetPath() const { return m_strPath; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    int SkippedLines() const { return m_nSkipped; }
    struct Skipped {
        int line = 0;
        const char* why = ""; // "is longer than 1024 bytes", ...
    };
    const std::vector<Skipped>& SkippedEntries() const { return m_skipped; }

    // The first value of a key (keys compare with case), in any section.
    std::optional<CString> Value(const CString& key) const;
    // Every value of a repeated key, in file order.
    std::vector<CString> Values(const CString& key) const;

    // Decimal, or hexadecimal with 0x; the whole text must be the number.
    static std::optional<long long> ParseNumber(const CString& text);
    // Hexadecimal bytes ("1B 2A 00", "0x1B,0x2A") and quoted texts ("\"LOGO\"") in any mix.
    static std::optional<QByteArray> ParseBytes(const CString& text);
    // One byte of a command value: one or two hexadecimal digits, "0x" in front allowed.
    static std::optional<char> ParseHexByte(QByteArray token);

private:
    std::vector<Entry> m_entries;
    std::vector<Skipped> m_skipped;
    CString m_strPath;
    int m_nSkipped = 0;
    bool m_bLoaded = false;
};
