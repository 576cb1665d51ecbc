// SPDX-License-Identifier: Apache-2.0
#pragma once
// The header and slot table of a printer upgrade file, read once by Init and then answered from
// memory. Layout in docs/psw-format.md.

#include "PswFormat.h"
#include "framework/CString.h"

class CLogFile;

// One slot record as the file holds it (see psw::SlotRecord for its bytes).
struct _headerLoghi {
    BYTE m_bytes[psw::kSlotRecordSize] = {};
};

class CHeaderLoghiPsw {
public:
    int GetNumLoghi() const { return int(m_slots.size()); }
    // FALSE for an index outside the table.
    BOOL GetIesimLogoStruct(int index, _headerLoghi& record) const;

private:
    friend class CHeaderPsw;
    std::vector<psw::SlotRecord> m_slots;
};

class CHeaderPsw {
public:
    // The log (may be null) gets a line for every file that fails to read.
    explicit CHeaderPsw(CLogFile* pLog);

    // Reads the header and slot table with bounds checks; FALSE when the file cannot be read or is
    // not an upgrade file (GetStatus tells why).
    BOOL Init(const CString& path);
    psw::Status GetStatus() const { return m_status; }
    // Why the file could not be opened, when that was the failure ("PATH is a directory", "PATH:
    // Permission denied"); empty otherwise.
    QString GetOpenError() const { return m_openError; }

    // The printer name as stored, padded with spaces on the right.
    CString GetNomestampante() const;
    BYTE GetTipoDevice() const { return m_header.deviceType; }
    DWORD GetOffsetAreaLoghi() const { return m_header.logoArea; }
    BYTE GetNumeroLoghi() const { return BYTE(m_header.logos.size()); }
    const CHeaderLoghiPsw& GetHeaderLoghi() const { return m_loghi; }
    // The file's length when Init read it.
    qint64 GetFileSize() const { return m_fileSize; }
    const psw::Header& GetHeader() const { return m_header; }

    // Whether `length` bytes of the slot lie inside the file as Init found it.
    psw::SlotCheck CheckSlot(int index, DWORD length) const;

private:
    CLogFile* m_pLog;
    psw::Header m_header;
    CHeaderLoghiPsw m_loghi;
    psw::Status m_status = psw::Status::TooShort;
    qint64 m_fileSize = 0;
    QString m_openError;
};
