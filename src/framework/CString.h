// SPDX-License-Identifier: Apache-2.0
#pragma once
// The framework's text value: a thin value class over QString with the members the program calls.
// Indexes and lengths count characters. Texts from files are Latin-1 bytes (the printers' own
// texts); QString keeps them as code points 0..255 so that byte comparisons stay exact.

#include "Types.h"
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <algorithm>
#include <string>
#include <vector>

// Wraps a QString in an indexed, mostly forgiving text interface, with a list class for such
// texts. Two readings of bytes meet here: a char pointer or std::string is decoded as UTF-8, while
// a single char is one Latin-1 character. Positions out of range give empty results or no change
// in CString, whereas reading a CStringArray element out of range throws. GetString is the one
// member that fills m_utf8; the rest work on m_s.
class CString {
public:
    CString() = default;
    // A null pointer gives an empty text.
    CString(const char* text) : m_s(text ? QString::fromUtf8(text) : QString()) {}
    CString(const QString& text) : m_s(text) {}
    CString(const std::string& text) : m_s(QString::fromStdString(text)) {}
    // The cast to uchar keeps bytes above 127 from sign extension: 0xE9 becomes U+00E9.
    CString(char ch, int repeat = 1) : m_s(repeat, QChar(uchar(ch))) {}

    // Latin-1 bytes as they come from configuration files and printers.
    static CString FromLatin1(const QByteArray& bytes) { return CString(QString::fromLatin1(bytes)); }
    // Gives back the bytes FromLatin1 took; code points above 255 have no Latin-1 byte and are
    // lost.
    QByteArray ToLatin1() const { return m_s.toLatin1(); }

    const QString& ToQString() const { return m_s; }
    operator const QString&() const { return m_s; }
    std::string ToStdString() const { return m_s.toStdString(); }
    // A UTF-8 copy for printf-style formatting; valid until this text changes or dies.
    const char* GetString() const;

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.isEmpty(); }
    void Empty() { m_s.clear(); }
    // Keeps the low byte only, which is exact for code points 0 to 255. Out of range gives a zero
    // char, which can't be told from a stored zero.
    char GetAt(int i) const { return (i >= 0 && i < m_s.size()) ? char(m_s.at(i).unicode()) : '\0'; }
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char ch) { if (i >= 0 && i < m_s.size()) m_s[i] = QChar(uchar(ch)); }

    // QString::left takes a negative count as the whole text; here it gives an empty one.
    CString Left(int n) const { return m_s.left(std::max(0, n)); }
    CString Right(int n) const { return m_s.right(std::max(0, n)); }
    CString Mid(int first) const { return first >= m_s.size() ? QString() : m_s.mid(std::max(0, first)); }
    // A negative start moves to 0 without shortening n: Mid(-2, 3) of "abcdef" is "abc".
    CString Mid(int first, int n) const { return first >= m_s.size() ? QString() : m_s.mid(std::max(0, first), std::max(0, n)); }

    // Gives -1 when nothing is found; a negative start counts from the end, as in QString.
    int Find(const CString& sub, int start = 0) const { return int(m_s.indexOf(sub.m_s, start)); }
    int Find(char ch, int start = 0) const { return int(m_s.indexOf(QChar(uchar(ch)), start)); }
    int ReverseFind(char ch) const { return int(m_s.lastIndexOf(QChar(uchar(ch)))); }
    int FindOneOf(const CString& set) const;

    // The length may grow: "ß" becomes "SS".
    CString& MakeUpper() { m_s = m_s.toUpper(); return *this; }
    CString& MakeLower() { m_s = m_s.toLower(); return *this; }
    CString Upper() const { return m_s.toUpper(); }
    CString Lower() const { return m_s.toLower(); }
    int Replace(const CString& from, const CString& to);
    int Remove(char ch);
    // isSpace takes the Latin-1 no-break space 0xA0 as well as blanks, tabs and line ends.
    CString& TrimLeft() { while (!m_s.isEmpty() && m_s.front().isSpace()) m_s.remove(0, 1); return *this; }
    CString& TrimRight() { while (!m_s.isEmpty() && m_s.back().isSpace()) m_s.chop(1); return *this; }
    CString& Trim() { return TrimLeft().TrimRight(); }

    int Compare(const CString& o) const { return m_s.compare(o.m_s, Qt::CaseSensitive); }
    int CompareNoCase(const CString& o) const { return m_s.compare(o.m_s, Qt::CaseInsensitive); }

    // printf-style; %s takes a const char* (use GetString()).
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Without a hidden this, the format is argument 1 here and argument 2 in Format.
    static CString Formatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
    CString& operator+=(char ch) { m_s += QChar(uchar(ch)); return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + QString::fromUtf8(b)); }
    friend CString operator+(const char* a, const CString& b) { return CString(QString::fromUtf8(a) + b.m_s); }
    friend CString operator+(const CString& a, char ch) { CString r(a); r += ch; return r; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == QString::fromUtf8(b); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    // Orders by code unit, not by language: "Z" comes before "a".
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

private:
    QString m_s;
    // Owns the bytes GetString returns; mutable because GetString is const.
    mutable QByteArray m_utf8;
};

class CStringArray {
public:
    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    int Add(const CString& s) { m_items.push_back(s); return GetSize() - 1; }
    void RemoveAll() { m_items.clear(); }
    // An index out of range removes nothing; InsertAt instead moves it to the nearer end.
    void RemoveAt(int i) { if (i >= 0 && i < GetSize()) m_items.erase(m_items.begin() + i); }
    void InsertAt(int i, const CString& s) { m_items.insert(m_items.begin() + std::clamp(i, 0, GetSize()), s); }
    // A negative index turns into a huge size_t, so at() throws std::out_of_range for it too.
    const CString& GetAt(int i) const { return m_items.at(size_t(i)); }
    void SetAt(int i, const CString& s) { m_items.at(size_t(i)) = s; }
    const CString& operator[](int i) const { return m_items.at(size_t(i)); }
    CString& operator[](int i) { return m_items.at(size_t(i)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};
