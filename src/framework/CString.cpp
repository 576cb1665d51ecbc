// SPDX-License-Identifier: Apache-2.0
#include "CString.h"

#include <cstdarg>

// Searches, edits and formats text by way of QString. GetString refills m_utf8 on each call, so a
// pointer from an earlier call on the same object must not be used any more.
const char* CString::GetString() const
{
    m_utf8 = m_s.toUtf8();
    return m_utf8.constData();
}

int CString::FindOneOf(const CString& set) const
{
    for (int i = 0; i < m_s.size(); ++i)
        if (set.m_s.contains(m_s.at(i)))
            return i;
    return -1;
}

int CString::Replace(const CString& from, const CString& to)
{
    // For an empty search text QString would insert the new text around every character.
    if (from.IsEmpty())
        return 0;
    const int count = int(m_s.count(from.m_s));
    m_s.replace(from.m_s, to.m_s);
    return count;
}

int CString::Remove(char ch)
{
    const QChar c{uchar(ch)};
    const int count = int(m_s.count(c));
    m_s.remove(c);
    return count;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The new text is complete before m_s changes, so this object's own GetString may be an
    // argument.
    m_s = QString::vasprintf(format, args);
    va_end(args);
}

CString CString::Formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString r(QString::vasprintf(format, args));
    va_end(args);
    return r;
}
