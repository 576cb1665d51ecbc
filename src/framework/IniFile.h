// SPDX-License-Identifier: Apache-2.0
#pragma once
// An INI file of sections and "key=value" lines that reads back exactly what it wrote and keeps
// every line it does not change (comments, blank lines, unknown lines, order, line ends, bytes
// that are not UTF-8). Section and key names compare without regard to case; the first line of
// a key wins. A value is the text after the first '=' without its surrounding blanks; ';', ',',
// '=' and quotes inside it are plain characters. A value that could not stand plain (surrounding
// blanks, a line break, or enclosing double quotes) is written in double quotes with \" \\ \n \r
// \t escapes. Saving is atomic: a temporary file renamed over the old one.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class CIniFile {
public:
    enum class Status { Ok, Missing, Unreadable };

    // Files above this size are refused as unreadable.
    static constexpr qint64 kMaxBytes = 1 << 20;

    // Reads the file. Missing leaves the object empty; Unreadable (no rights, a folder, not a
    // regular file, too large) too, with the reason in ErrorText().
    Status Load(const QString& path);
    Status GetStatus() const { return m_status; }
    QString ErrorText() const { return m_error; }

    void Parse(const QByteArray& bytes);
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The keys of a section, in file order, as they are spelled there.
    QStringList Keys(const QString& section) const;
    // Replaces the value of the key's first line (what stands before the value stays), or adds a
    // line after the section's last entry, or a new section at the end.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key; true when there was one.
    bool Remove(const QString& section, const QString& key);

    // Writes the file atomically; false (reason in *error) when it cannot be written.
    bool Save(const QString& path, QString* error = nullptr) const;
    // Reads the file as it is now, applies the change and saves it, so that lines written by
    // others since this program read the file stay. A missing file starts empty; an unreadable
    // one is left alone (false).
    static bool Update(const QString& path, const std::function<void(CIniFile&)>& change, QString* error = nullptr);

    // The text written after '=' for a value, and the value read back from such a text.
    static QString EncodeValue(const QString& value);
    static QString DecodeValue(const QString& raw);

private:
    struct Line {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QByteArray raw; // the line as in the file, without its line end
        QByteArray eol; // its line end: "\n", "\r\n", or empty for a last line without one
        QString name;   // section or key name
        QString value;  // decoded value of an entry
    };

    static Line ParseLine(const QByteArray& raw, const QByteArray& eol);
    // Index of the key's first line in the section, or -1.
    int FindEntry(const QString& section, const QString& key) const;

    std::vector<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_bom = false;
    Status m_status = Status::Missing;
    QString m_error;
};
