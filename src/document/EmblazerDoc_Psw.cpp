// SPDX-License-Identifier: Apache-2.0
// Loading a logo from, and saving it into, one slot of a printer upgrade file.

#include "EmblazerDoc.h"

#include "PswSlotFile.h"
#include "RasterCanvas.h"
#include "app/EmblazerApp.h"
#include "base/LocalFile.h"
#include "dialogs/SelectLogoDlg.h"
#include "editor/EmblazerView.h"
#include "framework/Dialog.h"
#include "framework/Frame.h"
#include "framework/UserInterface.h"
#include "libs/upgrade/CrittoPswFile.h"
#include "libs/upgrade/HeaderPsw.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

const char* const kPswFilter = "Parvex Printers Upgrade Files (*.psw)|*.psw|All Files (*.*)|*.*||";
// The device type, as GetTipoDevice returns it, for which ChoosePswSlot refuses both loading and
// saving.
constexpr BYTE kNoLogoExchangeDevice = 0x96;

// Boxes of these commands have no owner.
void ErrorBox(UINT formatId, UINT captionId, const CString& path)
{
    // Without an application object nothing is shown; the caller's return value still reports the
    // failure.
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId(nullptr, formatId, captionId, path);
}

void ErrorBox(UINT formatId, UINT captionId, DWORD slot, const CString& path)
{
    // The slot is the number the user sees, counted from 1, so callers pass their index plus one.
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId2(nullptr, formatId, captionId, slot, path);
}

// The message, then on its own line what caused it, in the system's words.
void ErrorBoxWithCause(UINT formatId, UINT captionId, const CString& path, const QString& cause)
{
    CEmblazerApp* app = TheApp();
    if (!app)
        return;
    CString text = CString::Formatted(LoadStringResource(formatId).GetString(), path.GetString());
    if (!cause.isEmpty())
        text += CString("\n" + cause);
    app->ShowErrorBox(nullptr, text, LoadStringResource(captionId));
}

CString ChoosePswFile()
{
    // TRUE asks for an open dialog when saving too, because a save rewrites one slot of a file
    // that must already exist. Cancelling gives an empty string, which both callers take as the
    // sign to stop.
    CFileDialog dlg(TRUE, CString(".psw"), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString(kPswFilter),
                    nullptr);
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

} // namespace

void CEmblazerDoc::RegisterPswCommands()
{
    OnCommand(cmd::ID_LOAD_LOGO_PSW, [this] { OnLoadLogoPsw(); });
    OnCommand(cmd::ID_SAVE_LOGO_PSW, [this] { OnSaveLogoPsw(); });
    // Both commands share one update handler, so they are enabled and disabled together.
    OnUpdateCommand(cmd::ID_LOAD_LOGO_PSW, [this](CCmdUI* ui) { OnUpdatePswCommand(ui); });
    OnUpdateCommand(cmd::ID_SAVE_LOGO_PSW, [this](CCmdUI* ui) { OnUpdatePswCommand(ui); });
}

void CEmblazerDoc::OnLoadLogoPsw()
{
    // A shape or text still held by a tool is part of the logo the undo copy keeps.
    CommitPendingEdits();
    for (CView* view : GetViews())
        if (auto* editor = dynamic_cast<CEmblazerView*>(view))
        {
            // The copy covers the whole logo and has to be taken before PswTransfer, which draws
            // the slot's dots over the surface.
            editor->TakeUndoCopy(0, 0, m_nWidth, m_nHeight);
            ++editor->m_nUndoCount;
        }
    const CString path = ChoosePswFile();
    if (path.IsEmpty())
        return;
    PswTransfer(path, TRUE);
    // The load resets the model text: the printer pane of the active logo shows it now, not only
    // when its view next takes the focus.
    auto* mainFrame = TheApp() ? dynamic_cast<CFrameWnd*>(TheApp()->m_pMainWnd) : nullptr;
    for (CView* view : GetViews())
        if (auto* editor = dynamic_cast<CEmblazerView*>(view); editor && mainFrame && mainFrame->GetActiveView() == view)
            editor->OnSetFocus();
}

void CEmblazerDoc::OnSaveLogoPsw()
{
    // SaveLogoToPsw captures the document's surface, so what a tool still holds has to be drawn
    // there first or it would be missing from the slot.
    CommitPendingEdits();
    const CString path = ChoosePswFile();
    if (!path.IsEmpty())
        PswTransfer(path, FALSE);
}

void CEmblazerDoc::OnUpdatePswCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_strModel != CString("DYN7364") && !m_bGlantoMedel && m_bMonochrome);
}

BOOL CEmblazerDoc::PswTransfer(const CString& path, BOOL bLoad)
{
    // The flag is the only sign of success here: LoadLogoFromPsw and SaveLogoToPsw set it as their
    // last step, so a cancelled or failed transfer shows no success message. Both of their return
    // values are dropped, and the TRUE returned below says nothing about the outcome.
    m_bFileOpDone = FALSE;
    if (bLoad)
        LoadLogoFromPsw(path);
    else
        SaveLogoToPsw(path);
    UpdateAllViews(nullptr);
    if (m_bFileOpDone)
        Ui().MessageBox(nullptr, LoadStringResource(bLoad ? ids::IDS_PSW_LOADED : ids::IDS_PSW_SAVED),
                        LoadStringResource(ids::IDS_APP_NAME), MB_OK | MB_ICONINFORMATION);
    // Cleared again so that a finished transfer is not taken for the result of a later operation.
    m_bFileOpDone = FALSE;
    return TRUE;
}

BOOL CEmblazerDoc::CheckPswFile(const CString& path)
{
    // The result is FALSE only for an empty file. The QFile is local, so it is closed again before
    // ChoosePswSlot has the header read from the same path.
    QFile file;
    QString why;
    if (!localfile::OpenForReading(file, path.ToQString(), &why))
    {
        // The header read that follows fails with its own message.
        Ui().MessageBox(nullptr, CString::Formatted(LoadStringResource(ids::IDS_PSW_FILE_UNREADABLE).GetString(),
                                                    path.GetString()) + CString("\n" + why),
                        LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    if (file.size() == 0)
    {
        Ui().MessageBox(nullptr, CString::Formatted(LoadStringResource(ids::IDS_PSW_FILE_EMPTY).GetString(),
                                                    path.GetString()),
                        LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Gives the index of the chosen slot, counted from 0, or -1 when the user cancels or the file is
// refused. It also leaves the header it read in m_pPswHeader, which the later steps of the
// transfer use for the slot record, the printer name and the file offset, so it has to run before
// them.
int CEmblazerDoc::ChoosePswSlot(const CString& path, BOOL bLoad)
{
    if (!CheckPswFile(path))
        return -1;
    CEmblazerApp* app = TheApp();
    // Each transfer reads its header into a new object, so nothing from a file chosen earlier can
    // mix with this one.
    m_pPswHeader = std::make_unique<CHeaderPsw>(app ? &app->GetLogFile() : nullptr);
    if (!m_pPswHeader->Init(path))
    {
        ErrorBox(ids::IDS_PSW_UNABLE_TO_LOAD, 0, path);
        return -1;
    }
    if (m_pPswHeader->GetTipoDevice() == kNoLogoExchangeDevice)
    {
        ErrorBox(ids::IDS_NOT_SUPPORTED_DEVICE, 0, path);
        return -1;
    }
    const int count = m_pPswHeader->GetNumeroLoghi();
    if (count == 0)
    {
        ErrorBox(ids::IDS_PSW_LOAD_ERROR, 0, path);
        return -1;
    }
    const CHeaderLoghiPsw& table = m_pPswHeader->GetHeaderLoghi();
    CStringArray entries;
    for (int i = 0; i < count; ++i)
    {
        _headerLoghi record;
        table.GetIesimLogoStruct(i, record);
        psw::SlotRecord slot;
        // The table hands out raw record bytes; copying them into a SlotRecord lets Width and
        // Height decode them. The record's m_bytes must be at least as long as slot.bytes.
        std::memcpy(slot.bytes, record.m_bytes, sizeof slot.bytes);
        entries.Add(CString::Formatted(LoadStringResource(ids::IDS_PSW_LOGO_ENTRY).GetString(), i + 1,
                                       int(slot.Width()), int(slot.Height())));
    }
    int chosen = 0;
    // Only a load from a file with a single slot skips the dialog. A save asks even then, since it
    // overwrites what the slot holds.
    if (!(bLoad && count == 1))
    {
        CSelectLogoDlg dlg(m_hOwnerWnd, entries);
        if (dlg.DoModal() != IDOK)
            return -1;
        chosen = dlg.m_nResult;
        // The dialog's result indexes the logos array below, so a value outside 0 to count - 1
        // ends the choice.
        if (chosen < 0 || chosen >= count)
            return -1;
    }
    const psw::SlotRecord& slot = m_pPswHeader->GetHeader().logos[size_t(chosen)];
    // The slot must match the printer's dot size exactly, as nothing is scaled on this road: with
    // a printer size of 384 x 128, a slot of 384 x 120 is refused. The message numbers slots from
    // 1, so index 0 is reported as slot 1.
    if (slot.Width() != m_dwDotX || slot.Height() != m_dwDotY)
    {
        ErrorBox(ids::IDS_PSW_INCOMPATIBLE, 0, DWORD(chosen + 1), path);
        return -1;
    }
    return chosen;
}

BOOL CEmblazerDoc::IsPswSlotInside(int slot, DWORD length, const CString& path)
{
    // Needs the header that ChoosePswSlot left in m_pPswHeader. The length is checked together
    // with the slot, because a valid start can still run past the end.
    if (m_pPswHeader->CheckSlot(slot, length) == psw::SlotCheck::Ok)
        return TRUE;
    ErrorBox(ids::IDS_PSW_SLOT_OUTSIDE, ids::IDS_ERROR, DWORD(slot + 1), path);
    return FALSE;
}

// What a transfer knows about its slot once ChoosePswSlotPlace has accepted it. The record is held
// as a copy, and load, save and cipher all work from the same length, so their buffers agree in
// size.
struct CEmblazerDoc::PswSlotPlace {
    // Index into the header's logos, counted from 0; negative while no slot is chosen.
    int slot = -1;
    psw::SlotRecord record;
    bool bitmapForm = false;
    DWORD length = 0;
};

bool CEmblazerDoc::ChoosePswSlotPlace(const CString& path, BOOL bLoad, PswSlotPlace& place)
{
    place.slot = ChoosePswSlot(path, bLoad);
    if (place.slot < 0)
        return false;
    place.record = m_pPswHeader->GetHeader().logos[size_t(place.slot)];
    // The printer name in the header decides the form for the whole file; the slot record has no
    // part in it.
    place.bitmapForm = psw::IsBitmapStoredName(m_pPswHeader->GetNomestampante().ToQString().toLatin1());
    place.length = psw::SlotLength(place.record.Width(), place.record.Height(), place.bitmapForm);
    // A slot table pointing outside the file is refused before the logo or the file is touched.
    return IsPswSlotInside(place.slot, place.length, path);
}

// Changes data in place, and data must already hold place.length bytes. The key byte is obtained
// from the upgrade file itself, so loading and saving the same slot need no key from the caller.
bool CEmblazerDoc::CipherPswSlot(const CString& path, const PswSlotPlace& place, CBufferUC& data, BOOL bDecipher)
{
    CCrittoPswFile cipher(m_hOwnerWnd, path);
    cipher.InitCCrittoPswFile(path);
    BYTE key = 0;
    if (!cipher.GetScrByteFromPswFile(key))
        return false;
    const BOOL done = bDecipher ? cipher.DeCrittoBufferFromPswFile(data, place.record.Offset(), place.length, key)
                                : cipher.CrittoBufferFromPswFile(data, place.record.Offset(), place.length, key);
    if (!done)
        ErrorBox(bDecipher ? ids::IDS_PSW_LOAD_ERROR : ids::IDS_PSW_OPEN_ERROR, ids::IDS_ERROR, path);
    return done;
}

// Undoes the steps of SaveLogoToPsw in reverse: read, decipher, exchange the byte pairs back, then
// draw.
BOOL CEmblazerDoc::LoadLogoFromPsw(const CString& path)
{
    PswSlotPlace place;
    if (!ChoosePswSlotPlace(path, TRUE, place))
        return FALSE;
    const auto& [slot, record, bitmapForm, length] = place;

    // Reset only once the slot is accepted, so a cancelled choice or a refused file leaves the
    // document as it was. The reset must leave m_pPswHeader alone, because the read below takes
    // the slot's file offset from it.
    ResetAfterOpen();
    CBufferUC data;
    if (!data.InitANewBufferSize(length, 0))
    {
        ErrorBox(ids::IDS_PSW_OPEN_ERROR, ids::IDS_ERROR, path);
        return FALSE;
    }
    QString why;
    switch (pswslot::ReadSlot(path.ToQString(), psw::SlotFileOffset(m_pPswHeader->GetHeader(), slot), length, data, &why))
    {
    case pswslot::Status::Ok: break;
    case pswslot::Status::CannotOpen: ErrorBoxWithCause(ids::IDS_PSW_OPEN_ERROR, ids::IDS_ERROR, path, why); return FALSE;
    case pswslot::Status::OutOfBounds: ErrorBox(ids::IDS_PSW_SLOT_OUTSIDE, ids::IDS_ERROR, DWORD(slot + 1), path); return FALSE;
    default: ErrorBoxWithCause(ids::IDS_PSW_LOAD_ERROR, ids::IDS_ERROR, path, why); return FALSE;
    }

    if (!CipherPswSlot(path, place, data, TRUE))
        return FALSE;
    // The pairs were exchanged before ciphering when the slot was saved, so they can be exchanged
    // back only after deciphering.
    if (bitmapForm)
        SwapBytePairs(data);
    // The memory DC's surface is used when there is one, otherwise the bitmap's own image; the
    // monochrome flag passed below comes from the same source.
    QImage* surface = m_pMemDC ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (!surface || !pswslot::DrawSlot(*surface, data, int(record.Width()), int(record.Height()), bitmapForm,
                                       m_pMemDC ? m_pMemDC->IsMonochrome() : m_bitmap.IsMonochrome()))
    {
        ErrorBox(ids::IDS_PSW_LOAD_ERROR, ids::IDS_ERROR, path);
        return FALSE;
    }
    m_bFileOpDone = TRUE;
    return TRUE;
}

BOOL CEmblazerDoc::SaveLogoToPsw(const CString& path)
{
    PswSlotPlace place;
    if (!ChoosePswSlotPlace(path, FALSE, place))
        return FALSE;
    const auto& [slot, record, bitmapForm, length] = place;
    // Bit 1 black in the plain form, white in the bitmap form.
    static const QImage kNoSurface;
    const QImage* surface = m_pMemDC ? m_pMemDC->Surface() : m_bitmap.GetImage();
    // Rows are whole bytes, so a width that is no multiple of 8 is rounded down: 100 dots become
    // 12 bytes, or 96 dots. DrawSlot rounds the same way when the slot is loaded.
    const int width = int(record.Width() / 8) * 8;
    const int height = int(record.Height());
    CBufferUC rows = raster::Capture(surface ? *surface : kNoSurface, width, height);
    CBufferUC data;
    if (bitmapForm)
    {
        CBufferUC header;
        BuildBmpHeader(header);
        // A BMP with a positive height stores its last row first, hence the reversed row order
        // behind the 62-byte header.
        data = header + raster::BottomUp(rows, width, height);
    }
    else
    {
        // The captured rows have bit 1 for white, so the plain form is their complement: an
        // all-white byte 0xFF is stored as 0x00.
        data = ~rows;
    }
    // Exactly the slot's length, whatever the logo's own size; the bitmap form's byte pairs are
    // exchanged over that whole length, as a reader exchanges them back.
    CBufferUC slotData(length, 0);
    // Data longer than the slot is cut, so the neighbouring bytes of the file stay untouched;
    // shorter data leaves zeros behind it. With 6000 bytes for a slot of 6144, the last 144 stay
    // zero.
    slotData.SetBytes(data.GetpBuf(), std::min(data.GetSize(), length), 0);
    if (bitmapForm)
        SwapBytePairs(slotData);

    // Ciphering comes last, over the full slot length. Up to here only memory has changed, so a
    // failure leaves the upgrade file as it was.
    if (!CipherPswSlot(path, place, slotData, FALSE))
        return FALSE;
    QString why;
    const pswslot::Status written =
        pswslot::RewriteSlot(path.ToQString(), psw::SlotFileOffset(m_pPswHeader->GetHeader(), slot), slotData, &why);
    if (written == pswslot::Status::OutOfBounds)
    {
        ErrorBox(ids::IDS_PSW_SLOT_OUTSIDE, ids::IDS_ERROR, DWORD(slot + 1), path);
        return FALSE;
    }
    if (written != pswslot::Status::Ok)
    {
        ErrorBoxWithCause(ids::IDS_PSW_OPEN_ERROR, ids::IDS_ERROR, path, why);
        return FALSE;
    }
    m_bFileOpDone = TRUE;
    return TRUE;
}

void CEmblazerDoc::SwapBytePairs(CBufferUC& buffer)
{
    pswslot::SwapBytePairs(buffer);
}
