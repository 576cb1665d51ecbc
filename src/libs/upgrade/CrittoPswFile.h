// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cipher of an upgrade file's logo logos: each byte is combined with a key-stream byte that
// depends on the file's key byte and on the byte's position in the logo area, so a slot's data
// only deciphers at the offset it was written for. Enciphering and deciphering are one operation.

#include "framework/CString.h"
#include "libs/buffer/BufferUC.h"

class CCrittoPswFile {
public:
    CCrittoPswFile(HWND hOwner, const CString& path);

    // Reads the key byte from the file's header; FALSE when the file is not an upgrade file.
    BOOL InitCCrittoPswFile(const CString& path);
    // The key byte read by InitCCrittoPswFile; FALSE when none was read.
    BOOL GetScrByteFromPswFile(BYTE& key) const;

    // Transform the first `length` bytes of the buffer in place, as data lying at `offset` from
    // the logo area's start. FALSE (the buffer unchanged) when the buffer is shorter than length.
    BOOL DeCrittoBufferFromPswFile(CBufferUC& buffer, DWORD offset, DWORD length, BYTE key) const;
    BOOL CrittoBufferFromPswFile(CBufferUC& buffer, DWORD offset, DWORD length, BYTE key) const;

private:
    HWND m_hOwner;
    CString m_strPath;
    BYTE m_key = 0;
    bool m_bKeyRead = false;
};
