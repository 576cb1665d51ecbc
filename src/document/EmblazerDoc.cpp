// SPDX-License-Identifier: Apache-2.0
#include "EmblazerDoc.h"
#include "printer/PrinterFileCheck.h"
#include "LogoLimits.h"
#include "PrinterFlags.h"
#include "app/EmblazerApp.h"
#include "dialogs/SelectPrinterDlg.h"
#include "base/LocalFile.h"
#include "document/raw/BmpHeader.h"
#include "libs/upgrade/HeaderPsw.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <QFile>
#include <algorithm>

namespace {

// Value of m_nTool at which SetPenWidth makes the pen white instead of black.
constexpr int kToolEraser = 30;
// A one-bit BMP's bytes before its pixels: 14 of file header, 40 of info header and two palette
// entries of 4 bytes each.
constexpr DWORD kBmpHeaderSize = 62;

// Stores the low 16 bits, least significant byte first, and drops higher ones: 0x1234 becomes 34
// 12. SetByte takes the value before the index.
void PutLe16(CBufferUC& buffer, DWORD index, DWORD value)
{
    buffer.SetByte(BYTE(value & 0xFF), index);
    buffer.SetByte(BYTE((value >> 8) & 0xFF), index + 1);
}

void PutLe32(CBufferUC& buffer, DWORD index, DWORD value)
{
    PutLe16(buffer, index, value & 0xFFFF);
    PutLe16(buffer, index + 2, value >> 16);
}

} // namespace

CStroke::CStroke(UINT penWidth, COLORREF color) : m_nPenWidth(penWidth), m_rectBounding(0, 0, 0, 0), m_color(color)
{
}

// Replays the recorded points as one polyline with a pen made for this call. FALSE means there was
// no DC or no pen; a stroke without points draws nothing and still gives TRUE.
BOOL CStroke::DrawStroke(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, int(m_nPenWidth), m_color))
        return FALSE;
    CPen* old = pDC->SelectObject(&pen);
    if (!m_pointArray.empty())
    {
        pDC->MoveTo(m_pointArray.front());
        for (size_t i = 1; i < m_pointArray.size(); ++i)
            pDC->LineTo(m_pointArray[i]);
    }
    // The old pen goes back first, since a GDI pen must not be deleted while a DC has it selected.
    pDC->SelectObject(old);
    pen.DeleteObject();
    return TRUE;
}

// Takes the extremes of the recorded points, so it must run again if points are added later.
// Without points the rectangle is empty.
void CStroke::FinishStroke()
{
    if (m_pointArray.empty())
    {
        m_rectBounding = CRect(0, 0, 0, 0);
        return;
    }
    int minX = m_pointArray.front().x, maxX = minX;
    int minY = m_pointArray.front().y, maxY = minY;
    for (const CPoint& p : m_pointArray)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The margin is twice the pen width. With width 3, x from 10 to 20 and y from 5 to 8, grow is
    // 6 and the rectangle becomes left 4, top 11, right 26, bottom 2.
    const int grow = 2 * int(m_nPenWidth);
    // Top and bottom keep the inverted sense the stroke rectangle has always had; nothing draws by it.
    m_rectBounding = CRect(minX - grow, minY + grow, maxX + grow, maxY - grow);
}

CEmblazerDoc::CEmblazerDoc()
{
    OnCommand(cmd::ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(cmd::ID_FILE_SAVE_AS, [this] { DoSave(CString()); });
    // Asked at each command update, so both save commands follow GetBitmap and stay disabled while
    // the document has no bitmap.
    auto hasBitmap = [this](CCmdUI* ui) { ui->Enable(GetBitmap() != nullptr); };
    OnUpdateCommand(cmd::ID_FILE_SAVE, hasBitmap);
    OnUpdateCommand(cmd::ID_FILE_SAVE_AS, hasBitmap);
    RegisterPswCommands();
    RegisterKxCommands();
}

// Bitmaps set aside by ReplaceBitmap are freed after this body, when m_detachedBitmaps is
// destroyed.
CEmblazerDoc::~CEmblazerDoc()
{
    m_pen.DeleteObject();
    m_bitmap.DeleteObject();
}

// The order matters: InitPrinterAttributes sets m_nWidth and m_nHeight, which size the bitmap, and
// PatchBmpHeader needs those and the loaded template. A failing step ends the call with FALSE and
// skips the rest.
BOOL CEmblazerDoc::OnNewDocument()
{
    CEmblazerApp* app = TheApp();
    if (app && app->m_bFirstNewDocument)
    {
        // Cleared here, so the refusal happens once; m_bRefusedFirst lets others tell it from a
        // real failure.
        app->m_bFirstNewDocument = FALSE;
        m_bRefusedFirst = TRUE;
        return FALSE;
    }
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (!InitPrinterAttributes(app ? app->m_pMainWnd : nullptr))
        return FALSE;
    // No initial bits are passed, so the surface is painted white below before anyone draws on it.
    if (!m_bitmap.CreateBitmap(m_nWidth, m_nHeight, 1, 1, nullptr))
        return FALSE;
    if (QImage* image = m_bitmap.GetImage())
        image->fill(qRgb(255, 255, 255));
    if (!LoadHeaderTemplate(app ? app->m_strPath + app->m_strHeaderNewFile : CString()))
        return FALSE;
    PatchBmpHeader();
    ResetAfterNew();
    return TRUE;
}

// Lets the user choose a printer, loads its configuration file and checks it. Logo size, slot
// count, model name and file path are assigned after the last check, so a cancelled or refused
// choice leaves them as they were; m_cfgPrn is reloaded before the checks.
BOOL CEmblazerDoc::InitPrinterAttributes(CWnd* pParent)
{
    CEmblazerApp* app = TheApp();
    if (!app)
        return FALSE;
    CString model = m_strModel;
    CString cfgFile = m_strCfgFile;
    // Gives the dialog an empty table when the application has no printer list; static, so that
    // the reference to it outlives this call.
    static const std::vector<CPrinterEntry> kNoPrinters;
    const std::vector<CPrinterEntry>& table = app->m_pCfgFileApp ? app->m_pCfgFileApp->GetPrinterList() : kNoPrinters;
    CSelectPrinterDlg dlg(pParent, table, model, cfgFile);
    if (dlg.DoModal() != IDOK)
        return FALSE;

    m_cfgPrn.InitCCfgFl(nullptr, app->m_strPath, cfgFile);
    const CString fullPath = app->m_strPath + cfgFile;
    if (!m_cfgPrn.LoadPublicCfgFile(fullPath))
        return FALSE;

    m_bGlantoMedel = model.CompareNoCase(CString("GLANTO_MEDEL")) == 0;
    m_bMaybeJuv92 = model.CompareNoCase(CString("JUV92")) == 0;

    // A file that lacks a key ends File New without a word; a value that is there but unusable (a
    // size no printer has would allocate gigabytes) is named.
    QString problem;
    DWORD gsiModel = 0, dotX = 0, dotY = 0, logos = 0;
    if (const auto read = logolimits::ReadLogoSize(m_cfgPrn, dotX, dotY, problem); read != logolimits::Read::Ok)
    {
        if (read == logolimits::Read::Unusable)
            ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
        return FALSE;
    }
    if (const auto read = logolimits::ReadModelCode(m_cfgPrn, gsiModel, problem); read != logolimits::Read::Ok)
    {
        if (read == logolimits::Read::Unusable)
            ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
        return FALSE;
    }
    // The slot count and the flash-print flag come with the printer too, so that a new logo can be
    // programmed before it is connected; connecting reads them again. Neither is required here, but
    // one that is there and no number is refused, as are the port flags.
    if (logolimits::ReadLogoCount(m_cfgPrn, logos, problem) == logolimits::Read::Unusable
        || printerflags::FindUnusableFlag(m_cfgPrn, problem))
    {
        ShowError(CString(problem), LoadStringResource(ids::IDS_APP_TITLE));
        return FALSE;
    }
    // The rest of what check-config checks: a file it rejects is named with its first problem.
    if (const auto problems = printerfilecheck::Check(m_cfgPrn); !problems.empty())
    {
        ShowError(CString(printerfilecheck::Describe(m_cfgPrn.GetFilePath().ToQString(), problems.front())),
                  LoadStringResource(ids::IDS_APP_TITLE));
        return FALSE;
    }
    m_dwDotX = dotX;
    m_dwDotY = dotY;
    m_dwNLoghi = logos;
    m_bGSImodel = BYTE(gsiModel & 0xFF);
    m_cfgPrn.GetOptionPrintersToTest(CString("PrnLogoFlash"), m_nPrnLogoFlash, FALSE);

    m_nWidth = int(m_dwDotX);
    m_nHeight = int(m_dwDotY);
    m_strModel = model;
    // From here on the member holds the full path, not the name relative to the application folder
    // that was joined to it above.
    m_strCfgFile = fullPath;
    return TRUE;
}

// Makes a white logo of 100 x 100 dots without asking for a printer. A header template that cannot
// be loaded shows in the return value, but the remaining steps still run.
BOOL CEmblazerDoc::NewBlankLogo()
{
    CDocument::OnNewDocument();
    m_bitmap.CreateBitmap(100, 100, 1, 1, nullptr);
    if (QImage* image = m_bitmap.GetImage())
        image->fill(qRgb(255, 255, 255));
    m_nWidth = 100;
    m_nHeight = 100;
    CEmblazerApp* app = TheApp();
    const BOOL loaded = LoadHeaderTemplate(app ? app->m_strPath + app->m_strHeaderNewFile : CString());
    PatchBmpHeader();
    ResetAfterNew();
    return loaded;
}

// On failure the user gets the message with its cause and m_bmpHeader keeps its former content.
BOOL CEmblazerDoc::LoadHeaderTemplate(const CString& path)
{
    QByteArray bytes;
    QString why;
    if (!bmpfile::ReadHeaderTemplate(path.ToQString(), bytes, why))
    {
        ShowNoFileOpen(path, why);
        return FALSE;
    }
    m_bmpHeader.InitANewBufferSize(kBmpHeaderSize, 0);
    // Copies exactly 62 bytes, so success of ReadHeaderTemplate has to mean that at least that
    // many were read.
    m_bmpHeader.SetBytes(reinterpret_cast<const BYTE*>(bytes.constData()), kBmpHeaderSize, 0);
    return TRUE;
}

// Writes the logo's size into the template at the BMP offsets for file size (2), width (18),
// height (22) and image size (34). For 512 x 128 dots the image takes 8192 bytes and the file
// 8254, stored as 3E 20 00 00. Call it after m_nWidth or m_nHeight change; a header shorter than
// 62 bytes is left alone.
void CEmblazerDoc::PatchBmpHeader()
{
    if (m_bmpHeader.GetSize() < kBmpHeaderSize)
        return;
    const int imageBytes = (m_nWidth * m_nHeight) / 8;
    PutLe32(m_bmpHeader, 2, DWORD(imageBytes + int(kBmpHeaderSize)));
    PutLe16(m_bmpHeader, 18, DWORD(m_nWidth) & 0xFFFF);
    PutLe16(m_bmpHeader, 22, DWORD(m_nHeight) & 0xFFFF);
    PutLe16(m_bmpHeader, 34, DWORD(imageBytes) & 0xFFFF);
}

void CEmblazerDoc::ResetAfterNew()
{
    // Must precede SetPenWidth, which picks the colour by tool: with the eraser still selected,
    // the new logo would start with a white pen.
    m_nTool = 0;
    m_crPen = 0;
    m_hOwnerWnd = nullptr;
    SetPenWidth(1);
    m_strPortStatus = LoadStringResource(ids::IDS_PORT_NOT_INIT);
}

// An opened picture names no printer, so m_strModel then holds the text for "not selected" rather
// than a model; GetModel returns that text.
void CEmblazerDoc::ResetAfterOpen()
{
    ResetAfterNew();
    m_strModel = LoadStringResource(ids::IDS_PRINTER_NOT_SELECTED);
}

// Rebuilds the pen from the width and the current m_nTool, so it has to be called again after a
// change of tool. NewStroke takes its width and colour from the values stored here.
void CEmblazerDoc::SetPenWidth(int width)
{
    m_pen.DeleteObject();
    const COLORREF color = m_nTool == kToolEraser ? RGB(255, 255, 255) : RGB(0, 0, 0);
    m_pen.CreatePen(PS_SOLID, width, color);
    m_nPenWidth = width;
    m_crPen = color;
}

// The stroke keeps the width and colour of this moment, whatever the pen becomes later. The
// document owns it: the pointer survives further strokes, as list nodes do not move, but not
// DeleteContents.
CStroke* CEmblazerDoc::NewStroke()
{
    m_strokeList.push_back(std::make_unique<CStroke>(UINT(m_nPenWidth), m_crPen));
    SetModifiedFlag();
    return m_strokeList.back().get();
}

void CEmblazerDoc::SetModifiedFlag(BOOL bModified)
{
    // Clearing the flag leaves the count alone, so the count never goes back to a value that a
    // send job has captured, short of wrapping round.
    if (bModified)
        ++m_nLogoEdits;
    CDocument::SetModifiedFlag(bModified);
}

// Frees the strokes, which ends the life of pointers from NewStroke; the bitmap and its header
// stay.
void CEmblazerDoc::DeleteContents()
{
    while (!m_strokeList.empty())
        m_strokeList.pop_front();
    CDocument::DeleteContents();
}

CBitmap* CEmblazerDoc::GetBitmap()
{
    return m_bitmap.GetSafeHandle() ? &m_bitmap : nullptr;
}

// Takes only size and format from pModel, not its dots; the caller fills the new bitmap and keeps
// m_nWidth and m_nHeight in step. The format is read before the old handle is detached, so pModel
// may be the document's own bitmap.
void CEmblazerDoc::ReplaceBitmap(CBitmap* pModel)
{
    BITMAP info;
    if (!pModel || !pModel->GetBitmap(&info))
        return;
    if (HBITMAP old = m_bitmap.Detach())
        m_detachedBitmaps.emplace_back(old);
    m_bitmap.CreateBitmap(int(info.bmWidth), int(info.bmHeight), info.bmPlanes, info.bmBitsPixel, nullptr);
}

void CEmblazerDoc::InvertPixels(int width, int height)
{
    // The memory DC's surface comes first when there is one, as the mirror methods also choose;
    // the bitmap's own image serves otherwise. Rows are then accessed as 32-bit pixels.
    QImage* image = m_pMemDC ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image)
    {
        const int w = std::clamp(width, 0, image->width());
        const int h = std::clamp(height, 0, image->height());
        for (int y = 0; y < h; ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
            // Flips the colour bits and keeps the top byte: 0xFF102030 becomes 0xFFEFDFCF. A
            // second pass restores the dots.
            for (int x = 0; x < w; ++x)
                row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0x00FFFFFFu);
        }
    }
    UpdateAllViews(nullptr);
}

void CEmblazerDoc::MirrorPixels(int width, int height)
{
    QImage* image = m_pMemDC ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image && width > 0)
    {
        // Pixels beyond the image cannot be exchanged; the mirror axis stays that of width.
        const int h = std::clamp(height, 0, image->height());
        // Half rounds down, so an odd middle column stays: width 7 swaps 0 with 6, 1 with 5 and 2
        // with 4.
        const unsigned half = unsigned(width) / 2;
        for (int y = 0; y < h; ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (unsigned x = 0; x < half; ++x)
            {
                const int right = width - 1 - int(x);
                // x is always left of right, so this one test keeps both within the row.
                if (right < image->width())
                    std::swap(row[x], row[right]);
            }
        }
    }
    UpdateAllViews(nullptr);
}

void CEmblazerDoc::MirrorPixelsVertical(int width, int height)
{
    QImage* image = m_pMemDC ? m_pMemDC->Surface() : m_bitmap.GetImage();
    if (image && height > 0)
    {
        const int w = std::clamp(width, 0, image->width());
        for (int y = 0; y < height / 2; ++y)
        {
            const int bottom = height - 1 - y;
            // Skips instead of stopping, because bottom shrinks as y grows: with height 8 on an
            // image of 6 rows, rows 0 and 1 have no partner, then 2 swaps with 5 and 3 with 4.
            if (bottom >= image->height())
                continue;
            std::swap_ranges(reinterpret_cast<QRgb*>(image->scanLine(y)), reinterpret_cast<QRgb*>(image->scanLine(y)) + w,
                             reinterpret_cast<QRgb*>(image->scanLine(bottom)));
        }
    }
    UpdateAllViews(nullptr);
}

void CEmblazerDoc::ResetSettings()
{
    if (CEmblazerApp* app = TheApp())
        app->WriteSettings(0);
}

void CEmblazerDoc::ShowError(const CString& text, const CString& caption)
{
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBox(m_hOwnerWnd, text, caption);
}

void CEmblazerDoc::ShowNoFileOpen(const CString& path, const QString& cause)
{
    CEmblazerApp* app = TheApp();
    if (!app)
        return;
    CString text = CString::Formatted(LoadStringResource(ids::IDS_NO_FILE_OPEN).GetString(), path.GetString());
    // Appended after the formatting, so a percent sign in the cause is not taken for a format
    // specifier.
    if (!cause.isEmpty())
        text += CString("\n" + cause);
    app->ShowErrorBox(m_hOwnerWnd, text, LoadStringResource(ids::IDS_APP_TITLE));
}

void CEmblazerDoc::ShowErrorId(UINT formatId, UINT captionId, DWORD argument)
{
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId(m_hOwnerWnd, formatId, captionId, argument);
}

void CEmblazerDoc::ShowErrorId(UINT formatId, UINT captionId, const CString& argument)
{
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId(m_hOwnerWnd, formatId, captionId, argument);
}

void CEmblazerDoc::ShowErrorId2(UINT formatId, UINT captionId, DWORD first, DWORD second)
{
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId2(m_hOwnerWnd, formatId, captionId, first, second);
}

void CEmblazerDoc::ShowErrorId2(UINT formatId, UINT captionId, const CString& first, const CString& second)
{
    if (CEmblazerApp* app = TheApp())
        app->ShowErrorBoxId2(m_hOwnerWnd, formatId, captionId, first, second);
}
