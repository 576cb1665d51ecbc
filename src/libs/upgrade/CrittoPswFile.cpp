// SPDX-License-Identifier: Apache-2.0
#include "CrittoPswFile.h"

#include "PswFormat.h"
#include "base/LocalFile.h"
#include <QFile>

CCrittoPswFile::CCrittoPswFile(HWND hOwner, const CString& path) : m_hOwner(hOwner), m_strPath(path)
{
}

BOOL CCrittoPswFile::InitCCrittoPswFile(const CString& path)
{
    m_strPath = path;
    // Cleared before anything can fail, so a key from an earlier file is not handed out for this
    // one.
    m_bKeyRead = false;
    QFile file;
    if (!localfile::OpenForReading(file, path.ToQString()))
        return FALSE;
    psw::Header header;
    if (psw::ParseHeader(file.read(psw::kMaxTableEnd), file.size(), header) != psw::Status::Ok)
        return FALSE;
    m_key = header.key;
    m_bKeyRead = true;
    return TRUE;
}

BOOL CCrittoPswFile::GetScrByteFromPswFile(BYTE& key) const
{
    if (!m_bKeyRead)
        return FALSE;
    key = m_key;
    return TRUE;
}

BOOL CCrittoPswFile::DeCrittoBufferFromPswFile(CBufferUC& buffer, DWORD offset, DWORD length, BYTE key) const
{
    if (buffer.GetSize() < length)
        return FALSE;
    psw::ApplyCipher(buffer.GetpBuf(), length, offset, key);
    return TRUE;
}

BOOL CCrittoPswFile::CrittoBufferFromPswFile(CBufferUC& buffer, DWORD offset, DWORD length, BYTE key) const
{
    return DeCrittoBufferFromPswFile(buffer, offset, length, key);
}
