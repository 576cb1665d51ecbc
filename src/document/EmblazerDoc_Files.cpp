// SPDX-License-Identifier: Apache-2.0
// Opening and saving logo files.

#include "EmblazerDoc.h"

#include "BmpFile.h"
#include "RasterCanvas.h"
#include "app/EmblazerApp.h"
#include "framework/Dialog.h"
#include "base/LocalFile.h"
#include "framework/UserInterface.h"
#include "resources/StringTable.h"
#include <QDir>
#include <QFileInfo>

namespace {

const char* const kFileFilter = "BMP files (*.bmp)|*.bmp|All Files (*.*)|*.*||";

// A chosen name is cut before the first of these characters.
const char* const kCutCharacters = "#%;/\\";

} // namespace

BOOL CEmblazerDoc::OnOpenDocument(const CString& path)
{
    return OpenLogoFile(path, nullptr);
}

BOOL CEmblazerDoc::OpenDecodedPicture(const CString& path, const bmpfile::Picture& picture)
{
    return OpenLogoFile(path, &picture);
}

BOOL CEmblazerDoc::OpenLogoFile(const CString& path, const bmpfile::Picture* decoded)
{
    m_bMaybeJuv92 = TRUE;
    if (path.Upper().Find(CString("EMBLAZERPRN")) >= 0)
    {
        NewBlankLogo();
        return FALSE;
    }
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    if (decoded)
        return TakePicture(path, *decoded);

    QFile file;
    QString why;
    if (!localfile::OpenForReading(file, path.ToQString(), &why))
    {
        ShowNoFileOpen(path, why);
        return FALSE;
    }
    bmpfile::Picture picture;
    QByteArray bytes;
    const localfile::Read read = localfile::ReadAtMost(file, bmpfile::kMaxFileBytes, bytes);
    const bmpfile::Status status = read == localfile::Read::TooLarge ? bmpfile::Status::TooLarge
                                 : read == localfile::Read::Failed  ? bmpfile::Status::DecodeFailed
                                                                    : bmpfile::DecodePicture(bytes, picture);
    picture.fileBytes = read == localfile::Read::TooLarge ? std::max(file.size(), bmpfile::kMaxFileBytes + 1) : file.size();
    file.close();
    if (status == bmpfile::Status::TooLarge)
    {
        AfxMessageBox(CString(bmpfile::TooLargeText(path.ToQString(), picture)), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (status != bmpfile::Status::Ok)
    {
        ShowIrregularBmp(path);
        return FALSE;
    }
    return TakePicture(path, picture);
}

void CEmblazerDoc::ShowIrregularBmp(const CString& path)
{
    AfxMessageBox(CString::Formatted("%s isn't a regular BMP file", path.GetString()), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CEmblazerDoc::TakePicture(const CString& path, const bmpfile::Picture& picture)
{
    CBitmap loaded;
    if (!loaded.CreateFromImage(picture.image, picture.monochrome))
    {
        ShowIrregularBmp(path);
        return FALSE;
    }

    // A file's own header is kept for a BMP; the writer replaces it when it does not describe
    // one-bit rows.
    if (picture.isBmp)
        m_bmpHeader = CBufferUC(reinterpret_cast<const BYTE*>(picture.header.constData()), DWORD(picture.header.size()));
    else
        m_bmpHeader = bmpfile::StandardHeader(picture.image.width(), picture.image.height());
    m_bMonochrome = picture.monochrome ? TRUE : FALSE;
    m_bitmap.DeleteObject();
    m_bitmap.Attach(loaded.Detach());
    ResetAfterOpen();
    m_nHeight = picture.image.height();
    m_nWidth = picture.image.width();
    // A picture of another format becomes a new logo named after it: Save then asks for a bitmap
    // name instead of writing bitmap bytes into the picture's file.
    m_bOfferBlackWhite = !picture.isBmp;
    if (!picture.isBmp)
    {
        const QFileInfo info(path.ToQString());
        m_strPictureFolder = CString(info.absolutePath());
        OpenAsUntitled(CString(info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName()));
    }
    return TRUE;
}

BOOL CEmblazerDoc::DoSave(const CString& path, BOOL)
{
    if (!GetBitmap())
        return FALSE;
    // What the views still hold (a pending shape, typed text) is part of what the file gets.
    CommitPendingEdits();
    CString target = path;
    CString fileName = CString(QFileInfo(path.ToQString()).fileName());
    if (target.IsEmpty())
    {
        // A logo made from a picture offers the picture's name as a bitmap.
        const CString suggested = m_strPathName.IsEmpty() && IsOpenedAsUntitled() ? m_strTitle + ".bmp" : CString();
        CFileDialog dlg(FALSE, ".bmp", suggested, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, nullptr);
        // A logo's file dialog starts in the logo's own folder, one made from a picture in the
        // picture's; a new logo in the last folder used.
        dlg.m_strInitialDir = !m_strPathName.IsEmpty() ? CString(QFileInfo(m_strPathName.ToQString()).absolutePath())
                                                       : m_strPictureFolder;
        if (CEmblazerApp* app = TheApp())
            dlg.m_strDefaultDir = app->m_strPath;
        if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty())
            return FALSE;
        target = dlg.GetPathName();
        fileName = dlg.GetFileName();
        const int cut = fileName.FindOneOf(kCutCharacters);
        if (cut >= 0)
        {
            // The cut name stays in the chosen folder and keeps the default extension.
            fileName = fileName.Left(cut);
            if (fileName.IsEmpty())
            {
                ShowErrorId(ids::IDS_NO_FILE_OPEN, ids::IDS_APP_TITLE, target);
                return FALSE;
            }
            if (QFileInfo(fileName.ToQString()).suffix().isEmpty())
                fileName += ".bmp";
            const QString folder = QFileInfo(target.ToQString()).absolutePath();
            target = CString(QDir(folder).filePath(fileName.ToQString()));
            // The dialog asked about the name as typed; the cut name may be another, existing file.
            if (QFileInfo::exists(target.ToQString()) &&
                AfxMessageBox(CString::Formatted("%s already exists.\nDo you want to replace it?", target.GetString()),
                              MB_YESNO | MB_ICONEXCLAMATION, m_hOwnerWnd) != IDYES)
                return FALSE;
        }
    }
    Ui().BeginWaitCursor();
    const BOOL saved = SaveLogoFile(target, fileName);
    Ui().EndWaitCursor();
    // The file now holds the logo: closing need not ask again.
    if (saved)
        SetModifiedFlag(FALSE);
    return saved;
}

QByteArray CEmblazerDoc::LogoFileBytes(CBufferUC& header)
{
    if (!GetBitmap())
        return QByteArray();
    QImage* surface = (m_pMemDC && m_pMemDC->Surface()) ? m_pMemDC->Surface() : m_bitmap.GetImage();
    const CBufferUC canvas = raster::Capture(*surface, m_nWidth, m_nHeight);
    const QByteArray rows = bmpfile::FileRowsFromCanvas(canvas, m_nWidth, m_nHeight);
    header = bmpfile::IsRegularMonochromeHeader(m_bmpHeader) ? m_bmpHeader : bmpfile::StandardHeader(m_nWidth, m_nHeight);
    raster::PatchHeaderSizes(header, m_nWidth, m_nHeight, DWORD(rows.size()));
    QByteArray bytes(reinterpret_cast<const char*>(header.GetpBuf()), int(header.GetSize()));
    bytes += rows;
    return bytes;
}

BOOL CEmblazerDoc::SaveLogoFile(const CString& path, const CString&)
{
    if (!GetBitmap())
        return FALSE;
    // The document takes the written header and counts as monochrome only once the file is there:
    // a colour logo whose save failed stays a colour logo.
    CBufferUC header;
    const QByteArray bytes = LogoFileBytes(header);
    QString why;
    if (!bmpfile::WriteFileAtomically(path.ToQString(), bytes, &why))
    {
        ShowNoFileOpen(path, why);
        return FALSE;
    }
    m_bmpHeader = header;
    m_bMonochrome = TRUE;
    SetPathName(path);
    return TRUE;
}
