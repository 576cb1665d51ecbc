// SPDX-License-Identifier: Apache-2.0
#include "BufferUC.h"

#include <cstring>

int CBufferUC::InitANewBufferSize(DWORD size, BYTE fill)
{
    try
    {
        m_bytes.assign(size, fill);
    }
    catch (const std::bad_alloc&)
    {
        m_bytes.clear();
        return 0;
    }
    return 1;
}

BOOL CBufferUC::SetByte(BYTE value, DWORD index)
{
    if (index >= m_bytes.size())
        return FALSE;
    m_bytes[index] = value;
    return TRUE;
}

BOOL CBufferUC::GetByte(DWORD index, BYTE& value) const
{
    if (index >= m_bytes.size())
        return FALSE;
    value = m_bytes[index];
    return TRUE;
}

BOOL CBufferUC::SetBytes(const BYTE* source, DWORD count, DWORD index)
{
    if (count == 0)
        return TRUE;
    if (!source || index > m_bytes.size() || count > m_bytes.size() - index)
        return FALSE;
    std::memcpy(m_bytes.data() + index, source, count);
    return TRUE;
}

CBufferUC CBufferUC::operator+(const CBufferUC& tail) const
{
    CBufferUC out;
    out.m_bytes.reserve(m_bytes.size() + tail.m_bytes.size());
    out.m_bytes = m_bytes;
    out.m_bytes.insert(out.m_bytes.end(), tail.m_bytes.begin(), tail.m_bytes.end());
    return out;
}

CBufferUC CBufferUC::operator~() const
{
    CBufferUC out(*this);
    for (BYTE& b : out.m_bytes)
        b = BYTE(~b);
    return out;
}
