// SPDX-License-Identifier: Apache-2.0
#include "HeaderPsw.h"

#include "base/LocalFile.h"
#include "libs/log/LogFile.h"
#include <QFile>
#include <cstring>

BOOL CHeaderLoghiPsw::GetIesimLogoStruct(int index, _headerLoghi& record) const
{
    if (index < 0 || index >= int(m_slots.size()))
        return FALSE;
    std::memcpy(record.m_bytes, m_slots[size_t(index)].bytes, psw::kSlotRecordSize);
    return TRUE;
}

CHeaderPsw::CHeaderPsw(CLogFile* pLog) : m_pLog(pLog)
{
}

BOOL CHeaderPsw::Init(const CString& path)
{
    m_header = psw::Header();
    m_loghi.m_slots.clear();
    m_fileSize = 0;
    m_openError.clear();
    QFile file;
    if (!localfile::OpenForReading(file, path.ToQString(), &m_openError))
    {
        // Status has no value for a file that cannot be opened, so the open error text is what
        // sets this case apart from a file that is really too short.
        m_status = psw::Status::TooShort;
        if (m_pLog)
            m_pLog->LogToFile(CString("[CHeaderPsw::Init()] Cannot open ") + path);
        return FALSE;
    }
    m_fileSize = file.size();
    // At most 64 + 255 * 10 = 2614 bytes are read, whatever the file's size.
    const QByteArray head = file.read(psw::kMaxTableEnd);
    m_status = psw::ParseHeader(head, m_fileSize, m_header);
    if (m_status != psw::Status::Ok)
    {
        if (m_pLog)
            m_pLog->LogToFile(CString("[CHeaderPsw::Init()] ") + path + ": " + CString(psw::Describe(m_status)));
        return FALSE;
    }
    m_loghi.m_slots = m_header.logos;
    return TRUE;
}

CString CHeaderPsw::GetNomestampante() const
{
    return CString(QString::fromLatin1(m_header.name));
}

psw::SlotCheck CHeaderPsw::CheckSlot(int index, DWORD length) const
{
    return psw::CheckSlot(m_header, index, length, m_fileSize);
}
