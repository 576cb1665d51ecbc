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
        // The old content is gone as well when memory runs out.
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
    // Testing index first keeps the subtraction from wrapping; with 10 bytes and index 8, a count
    // of 2 fits and 3 does not.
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
    // Eight bytes at a time: a logo's rows are half a megabyte.
    CBufferUC out(DWORD(m_bytes.size()));
    const size_t size = m_bytes.size(), words = size / 8;
    const BYTE* from = m_bytes.data();
    BYTE* to = out.m_bytes.data();
    for (size_t i = 0; i < words; ++i)
    {
        std::uint64_t word;
        std::memcpy(&word, from + 8 * i, 8);
        word = ~word;
        std::memcpy(to + 8 * i, &word, 8);
    }
    for (size_t i = 8 * words; i < size; ++i)
        to[i] = BYTE(~from[i]);
    return out;
}
