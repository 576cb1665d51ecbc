// SPDX-License-Identifier: Apache-2.0
// The KX log file: the logo as printer dots behind a 48-byte header, closed by a checksum.

#include "EmblazerDoc.h"

#include "BmpFile.h"
#include "KxLogFile.h"
#include "app/EmblazerApp.h"
#include "dialogs/HeaderDataDlg.h"
#include "framework/Dialog.h"
#include "framework/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

const char* const kKxFilter = "Log KX files (*.log)|*.log|All Files (*.*)|*.*||";

// Two bytes of the header as the decimal number they spell (0 when they are not digits).
UINT DecimalPair(const CBufferUC& buffer, DWORD at)
{
    UINT value = 0;
    for (DWORD i = at; i < at + 2; ++i)
    {
        BYTE b = 0;
        buffer.GetByte(i, b);
        if (b < '0' || b > '9')
            return value;
        value = value * 10 + UINT(b - '0');
    }
    return value;
}

void PutText(CBufferUC& buffer, DWORD at, const QByteArray& text)
{
    buffer.SetBytes(reinterpret_cast<const BYTE*>(text.constData()), DWORD(text.size()), at);
}

// Whether the file can be written there: an existing file must be writable, a new one needs a
// writable folder.
bool CanWrite(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

void CEmblazerDoc::RegisterKxCommands()
{
    OnCommand(cmd::ID_SAVE_KX_LOG_FILE, [this] { SaveKxLogFile(); });
}

void CEmblazerDoc::SaveKxLogFile()
{
    CommitPendingEdits();
    CEmblazerApp* app = TheApp();
    CFileDialog dlg(FALSE, CString(".log"), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString(kKxFilter),
                    nullptr);
    if (app)
        dlg.m_strDefaultDir = app->m_strPath;
    if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty())
        return;
    if (!app || !(app->m_dwKxOptions & 0x1))
        return;
    const QFileInfo chosenInfo(dlg.GetPathName().ToQString());
    if (chosenInfo.suffix().toLower() != "log")
        return;

    const CString chosen(chosenInfo.fileName());
    kxfile::NameFix fix = kxfile::NameFix::Kept;
    const CString name = kxfile::DosName(chosen, fix);
    if (fix != kxfile::NameFix::Kept)
        ShowErrorId2(fix == kxfile::NameFix::Shortened ? ids::IDS_KX_NAME_TOO_LONG : ids::IDS_KX_NAME_TOO_SHORT,
                     ids::IDS_APP_TITLE, chosen, name);
    const CString target(QDir(chosenInfo.absolutePath()).filePath(name.ToQString()));
    // The dialog asked about the chosen name; the 8.3 name may be another file that exists.
    if (fix != kxfile::NameFix::Kept && QFileInfo::exists(target.ToQString()) &&
        AfxMessageBox(CString::Formatted("%s already exists.\nDo you want to replace it?", target.GetString()),
                      MB_YESNO | MB_ICONEXCLAMATION, m_hOwnerWnd) != IDYES)
        return;
    WriteKxLogFile(target, name);
}

BOOL CEmblazerDoc::WriteKxLogFile(const CString& path, const CString& fileName)
{
    if (m_nKxHeaderSize == 0)
    {
        if (!m_kxHeader.InitANewBufferSize(kxfile::kHeaderSize, 0))
        {
            ShowError(LoadStringResource(ids::IDS_NO_RESOURCE), LoadStringResource(ids::IDS_APP_TITLE));
            return FALSE;
        }
        m_nKxHeaderSize = int(kxfile::kHeaderSize);
    }
    // The file is written only once the release and version are known, in one step: a cancelled
    // dialog or a failed write leaves an existing file as it was.
    if (!CanWrite(path.ToQString()))
    {
        ShowErrorId(ids::IDS_NO_FILE_OPEN, ids::IDS_APP_TITLE, path);
        return FALSE;
    }
    CBufferUC body = m_kxHeader + ~CaptureBits(m_pMemDC);
    if (!BuildKxHeader(body, fileName, body.GetSize()))
        return FALSE;
    const WORD checksum = KxChecksum(body);
    QByteArray bytes(reinterpret_cast<const char*>(body.GetpBuf()), qsizetype(body.GetSize()));
    bytes += char(checksum & 0xFF);
    bytes += char(checksum >> 8);
    QString why;
    if (!bmpfile::WriteFileAtomically(path.ToQString(), bytes, &why))
    {
        ShowNoFileOpen(path, why);
        return FALSE;
    }
    return TRUE;
}

BOOL CEmblazerDoc::BuildKxHeader(CBufferUC& buffer, const CString& fileName, DWORD length)
{
    if (buffer.GetSize() < kxfile::kHeaderSize)
        return FALSE;
    PutText(buffer, 0, QByteArray("$MOD$ "));
    PutText(buffer, 6, QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1());

    CHeaderDataDlg dlg(m_hOwnerWnd);
    dlg.m_nRelease = DecimalPair(buffer, 13);
    dlg.m_nVersion = DecimalPair(buffer, 15);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    PutText(buffer, 13, QByteArray::number(std::min(dlg.m_nRelease, 99u)).rightJustified(2, '0') +
                            QByteArray::number(std::min(dlg.m_nVersion, 99u)).rightJustified(2, '0'));

    // Twelve bytes whatever the name: a character outside Latin-1 becomes '?'.
    QByteArray name = fileName.Upper().ToQString().toLatin1().left(kxfile::kNameLength);
    name += QByteArray(kxfile::kNameLength - name.size(), '\0');
    PutText(buffer, 18, name);
    buffer.SetByte(0, 30);
    const DWORD total = length + 2;
    buffer.SetByte(BYTE(total & 0xFF), 31);
    buffer.SetByte(BYTE((total >> 8) & 0xFF), 32);
    buffer.SetByte(BYTE((total >> 16) & 0xFF), 33);
    return TRUE;
}

WORD CEmblazerDoc::KxChecksum(const CBufferUC& buffer)
{
    return kxfile::Checksum(buffer.GetpBuf(), buffer.GetSize());
}
