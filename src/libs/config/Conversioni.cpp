// SPDX-License-Identifier: Apache-2.0
#include "Conversioni.h"

#include <climits>

BOOL CConversioni::IsRelease(const CString& text)
{
    const QString t = text.ToQString().trimmed();
    if (t.isEmpty() || t.size() > 16)
        return FALSE;
    int dots = 0;
    for (int i = 0; i < t.size(); ++i)
    {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.'))
        {
            // "1.80" passes, while ".5", "1." and "1.8.0" fail here.
            if (++dots > 1 || i == 0 || i == t.size() - 1)
                return FALSE;
        }
        else if (!c.isDigit())
            return FALSE;
    }
    return TRUE;
}

void CConversioni::CleanCharInCString(CString& text, char ch)
{
    text.Remove(ch);
}

int CConversioni::CtringToInt(const CString& text)
{
    const QString t = text.ToQString().trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < t.size() && t[i].isDigit(); ++i)
    {
        value = value * 10 + t[i].digitValue();
        // Tested after each digit, so a long text cannot overflow value; "-2147483648" also leaves
        // here, with INT_MIN as the right result.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}
