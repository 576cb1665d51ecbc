// SPDX-License-Identifier: Apache-2.0
#pragma once
// The byte buffer used for every logo raster, header and command; passed by value.

#include "framework/Types.h"
#include <vector>

class CBufferUC {
public:
    CBufferUC() = default;
    explicit CBufferUC(DWORD size) : m_bytes(size, 0) {}
    CBufferUC(DWORD size, BYTE fill) : m_bytes(size, fill) {}
    CBufferUC(const BYTE* bytes, DWORD count) : m_bytes(bytes, bytes + count) {}

    DWORD GetSize() const { return DWORD(m_bytes.size()); }
    // Resizes to size bytes, all set to fill; nonzero on success.
    int InitANewBufferSize(DWORD size, BYTE fill);

    // Out-of-range indexes change nothing and answer FALSE.
    BOOL SetByte(BYTE value, DWORD index);
    BOOL GetByte(DWORD index, BYTE& value) const;
    // Copies count bytes to index onward; FALSE (and no change) when they would not fit.
    BOOL SetBytes(const BYTE* source, DWORD count, DWORD index);

    BYTE* GetpBuf() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const BYTE* GetpBuf() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    BYTE* Get_m_pucBuffer() { return GetpBuf(); }
    const BYTE* Get_m_pucBuffer() const { return GetpBuf(); }

    CBufferUC operator+(const CBufferUC& tail) const;
    CBufferUC operator~() const;
    bool operator==(const CBufferUC& other) const { return m_bytes == other.m_bytes; }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};
