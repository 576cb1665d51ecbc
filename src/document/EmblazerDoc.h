// SPDX-License-Identifier: Apache-2.0
#pragma once
// One logo: the image, its size in printer dots, the printer it is meant for, its bitmap header,
// the printer raster of the last transfer and the editing state its views share.
//
// The operations live in files by concern: EmblazerDoc.cpp (the model and new logos),
// EmblazerDoc_Files.cpp (opening and saving bitmap files), EmblazerDoc_Raster.cpp (printer data),
// BlackWhiteConversion.cpp (a coloured logo made black and white), EmblazerDoc_Psw.cpp (a logo slot
// of a printer upgrade file), EmblazerDoc_Kx.cpp (the KX log file).

#include "framework/Document.h"
#include "framework/Gdi.h"
#include "libs/buffer/BufferUC.h"
#include "document/raw/PrinterRows.h"
#include "libs/config/LoadCfgPrnFile.h"
#include <atomic>
#include <list>
#include <memory>
#include <vector>

class CWnd;
class CCmdUI;
class CHeaderPsw;
namespace blackwhite {
struct Settings;
}
namespace bmpfile {
struct Picture;
}

// One freehand stroke of the pen, brush or eraser.
class CStroke : public CObject {
public:
    CStroke(UINT penWidth, COLORREF color);

    BOOL DrawStroke(CDC* pDC);
    void FinishStroke();

    UINT m_nPenWidth;
    std::vector<CPoint> m_pointArray;
    CRect m_rectBounding;
    COLORREF m_color;
};

class CEmblazerDoc : public CDocument {
public:
    CEmblazerDoc();
    ~CEmblazerDoc() override;

    // The model and new logos.
    BOOL OnNewDocument() override;
    void DeleteContents() override;
    BOOL InitPrinterAttributes(CWnd* pParent);
    BOOL NewBlankLogo();
    BOOL LoadHeaderTemplate(const CString& path);
    void PatchBmpHeader();
    void ResetAfterNew();
    void ResetAfterOpen();
    void SetPenWidth(int width);
    CStroke* NewStroke();
    // Every change that marks the logo modified counts one edit; a send job keeps the count of the
    // logo it captured, so that the printer's copy is known to be current only while none followed.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    unsigned GetLogoEdits() const { return m_nLogoEdits.load(); }
    CBitmap* GetBitmap();
    void ReplaceBitmap(CBitmap* pModel);
    void InvertPixels(int width, int height);
    void MirrorPixels(int width, int height);
    // Swaps row y with row height - 1 - y for the top half; an odd middle row stays.
    void MirrorPixelsVertical(int width, int height);
    // Dithers the top-left width x height dots of the logo surface to black and white; the logo then
    // counts as monochrome and gets a one-bit header of that size. Repaints all views.
    void ConvertToBlackWhite(int width, int height, int threshold);
    // The same by the settings of the black-and-white dialog (diffusion or threshold, inverted).
    void ConvertToBlackWhite(int width, int height, const blackwhite::Settings& settings);
    CString GetModel() const { return m_strModel; }
    CString GetCfgFile() const { return m_strCfgFile; }
    void SetModel(const CString& model) { m_strModel = model; }
    void SetCfgFile(const CString& file) { m_strCfgFile = file; }
    CLoadCfgPrnFile& GetCfgPrn() { return m_cfgPrn; }
    void ResetSettings();
    void ShowError(const CString& text, const CString& caption);
    void ShowErrorId(UINT formatId, UINT captionId, DWORD argument);
    void ShowErrorId(UINT formatId, UINT captionId, const CString& argument);
    // Message 61448 with the path, then what caused it on a line of its own (when known).
    void ShowNoFileOpen(const CString& path, const QString& cause);
    void ShowErrorId2(UINT formatId, UINT captionId, DWORD first, DWORD second);
    void ShowErrorId2(UINT formatId, UINT captionId, const CString& first, const CString& second);

    // Bitmap files.
    BOOL OnOpenDocument(const CString& path) override;
    // Opens the logo of path from its picture as read already (bmpfile::LoadPicture), as
    // OnOpenDocument would from the file: documents of one logo then share its dots.
    BOOL OpenDecodedPicture(const CString& path, const bmpfile::Picture& picture);
    BOOL DoSave(const CString& path, BOOL bReplace = TRUE) override;
    virtual BOOL SaveLogoFile(const CString& path, const CString& fileName);
    // The logo as the bytes SaveLogoFile writes, and the header they begin with; empty without a
    // bitmap. Changes nothing in the document.
    QByteArray LogoFileBytes(CBufferUC& header);

    // Printer data. Canvases are packed rows, leftmost dot in the top bit, bit 1 white.
    CBufferUC CaptureBits(CDC* pDC);
    // The logo's size and the printer's, as the printer data is built from them.
    raster::LogoGeometry Geometry() const;
    // The frame warning, asked when a frame would cover part of the logo: true to draw it.
    bool AllowFrameOverLogo(CWnd* pOwner) const;
    CBufferUC FitToPrinter(const CBufferUC& canvas);
    CBufferUC ThinFrame(const CBufferUC& canvas, CWnd* pOwner);
    CBufferUC BoldFrame(const CBufferUC& canvas, CWnd* pOwner);
    CBufferUC DoubleFrame(const CBufferUC& canvas, CWnd* pOwner);
    CBufferUC Framed(const CBufferUC& canvas, raster::Frame frame, CWnd* pOwner) const;
    void SetLogoData(const CBufferUC& canvas) { m_logoData = canvas; }
    BOOL ReverseLogoRows();
    BOOL MirrorLogoRows();
    CBufferUC BottomUpRows(const CBufferUC& buffer);
    void BuildBmpHeader(CBufferUC& header);

    // Upgrade-file slots. The transfers set m_bFileOpDone when they ran to their end.
    void OnLoadLogoPsw();
    void OnSaveLogoPsw();
    void OnUpdatePswCommand(CCmdUI* pCmdUI);
    BOOL PswTransfer(const CString& path, BOOL bLoad);
    // FALSE when the operation is to end here (an empty file).
    BOOL CheckPswFile(const CString& path);
    BOOL LoadLogoFromPsw(const CString& path);
    BOOL SaveLogoToPsw(const CString& path);
    static void SwapBytePairs(CBufferUC& buffer);

    // The KX log file.
    void SaveKxLogFile();
    BOOL WriteKxLogFile(const CString& path, const CString& fileName);
    BOOL BuildKxHeader(CBufferUC& buffer, const CString& fileName, DWORD length);
    static WORD KxChecksum(const CBufferUC& buffer);

    int m_nPenWidth = 0;
    CPen m_pen;
    int m_nTool = 0;
    COLORREF m_crPen = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    HWND m_hOwnerWnd = nullptr;
    CString m_strModel;
    CString m_strCfgFile;
    DWORD m_dwNLoghi = 0;
    DWORD m_dwDotX = 0;
    DWORD m_dwDotY = 0;
    int m_nPrnLogoFlash = 0;
    BYTE m_bGSImodel = 0;
    CLoadCfgPrnFile m_cfgPrn;
    CString m_strPortStatus;
    CBufferUC m_logoData;
    CBufferUC m_bmpHeader;
    // The folder of the picture a logo was made from (PNG, JPEG, ...), where its Save starts.
    CString m_strPictureFolder;
    CDC* m_pMemDC = nullptr;
    BOOL m_bRefusedFirst = FALSE;
    BOOL m_bFileOpDone = FALSE;
    CBufferUC m_kxHeader;
    int m_nKxHeaderSize = 0;
    std::unique_ptr<CHeaderPsw> m_pPswHeader;
    BOOL m_bGlantoMedel = FALSE;
    BOOL m_bMonochrome = TRUE;
    BOOL m_bMaybeJuv92 = FALSE;
    // Set when a picture of another format than a bitmap was opened; the editor's view takes it
    // to offer the black-and-white dialog once.
    bool m_bOfferBlackWhite = false;
    std::list<std::unique_ptr<CStroke>> m_strokeList;
    CBitmap m_bitmap;

private:
    // OnOpenDocument, from the file or (decoded not null) from its picture as read already.
    BOOL OpenLogoFile(const CString& path, const bmpfile::Picture* decoded);
    BOOL TakePicture(const CString& path, const bmpfile::Picture& picture);
    void ShowIrregularBmp(const CString& path);
    void RegisterPswCommands();
    void RegisterKxCommands();
    // The common start of a slot transfer: the chosen slot's index, or -1 when it ended (with its
    // message, if any).
    int ChoosePswSlot(const CString& path, BOOL bLoad);
    BOOL IsPswSlotInside(int slot, DWORD length, const CString& path);
    // The chosen slot with its record, stored form and length, checked to lie inside the file;
    // false when the transfer ended (with its message, if any).
    struct PswSlotPlace;
    bool ChoosePswSlotPlace(const CString& path, BOOL bLoad, PswSlotPlace& place);
    // Deciphers the slot's bytes as read from the file, or ciphers them for writing; false (with
    // its message, if any) when it could not.
    bool CipherPswSlot(const CString& path, const PswSlotPlace& place, CBufferUC& data, BOOL bDecipher);

    // Read by a send job's worker.
    std::atomic<unsigned> m_nLogoEdits{0};
    // Handles detached by ReplaceBitmap: a surface may still have them selected, so they live
    // until the document goes.
    std::vector<std::unique_ptr<BitmapObject>> m_detachedBitmaps;
};
