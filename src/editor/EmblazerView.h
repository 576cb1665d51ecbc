#pragma once
// The editor view: shows one logo, owns the drawing surfaces that every editing operation paints
// into, and is the window on which a document's send jobs run.
//
// The class is split across files by concern: EmblazerView.cpp (surfaces, painting, life),
// EmblazerView_Job.cpp (the send job and its view messages), EmblazerView_Serial.cpp (the serial
// route and transfer), EmblazerView_Store.cpp (the store and print commands).

#include "framework/Document.h"
#include "framework/Gdi.h"
#include "framework/Sync.h"
#include "framework/WinThread.h"
#include "libs/ports/CalcTimeout.h"
#include <atomic>
#include <memory>

class CEmblazerDoc;
class CCsGenericPrn;
class CPvPComAm;
class CPvComAm;
class CDialogThreadStatus;
class CDialogMessage;
class CLoadCfgPrnFile;
class LogoCanvas;

// View messages: the only way a job's worker and the port libraries reach the view.
constexpr UINT WM_SER_CONFIG = WM_USER + 0x7D0;
constexpr UINT WM_PROGRESS_OPEN = WM_USER + 0x7D1;
constexpr UINT WM_PROGRESS_CLOSE = WM_USER + 0x7D2;
constexpr UINT WM_PROGRESS_STEP = WM_USER + 0x7D3;
constexpr UINT WM_PROGRESS_CANCEL = WM_USER + 0x7D4;
constexpr UINT WM_WAIT_TIMED = WM_USER + 0x7D5;
constexpr UINT WM_WAIT_OPEN = WM_USER + 0x7D6;
constexpr UINT WM_WAIT_CLOSE = WM_USER + 0x7D7;

class CEmblazerView : public CView {
public:
    CEmblazerView();
    ~CEmblazerView() override;

    CEmblazerDoc* GetDocument() const;

    // Surfaces, painting and life (EmblazerView.cpp).
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint) override;
    void OnDestroy() override;
    // Creates the three memory surfaces and selects the document's bitmap into m_dcLogo.
    BOOL PrepareSurfaces();
    LogoCanvas* GetCanvas() const { return m_pCanvas; }

    // Editing members used here and by the raster conversion.
    CDC m_dcLogo;
    CDC m_dcUndo;
    CDC m_dcZoom;
    CBitmap m_bmpUndo;
    CBitmap m_bmpZoom;
    BOOL m_bSurfacesReady = FALSE;
    BOOL m_bReverseImage = FALSE;
    BOOL m_bReverseRow = FALSE;
    BOOL m_bReverseColor = FALSE;
    BOOL m_bThinFrame = FALSE;
    BOOL m_bBoldFrame = FALSE;
    BOOL m_bDoubleFrame = FALSE;
    BOOL m_bZoomed = FALSE;
    int m_nZoomFactor = 4;
    BOOL m_bShowGrid = TRUE;

    // The send job (EmblazerView_Job.cpp). Ends a job that still runs when the view goes away.
    void OnKillThread();

    // Send state of the job (read and written by the job's worker while the send commands are
    // disabled; the cancel event is the only cross-thread signal).
    std::unique_ptr<CWinThread> m_pThreadLogo;
    std::atomic<BOOL> m_bThreadRunning{FALSE};
    std::unique_ptr<CEvent> m_hCancelEvent;
    BOOL m_bProgramMode = FALSE;
    BYTE m_nLogoNumber = 1;
    BOOL m_bPrinterLogoCurrent = FALSE;
    BOOL m_bSkipRamFlashCmd = FALSE;
    BOOL m_bShowInitDialog = TRUE;
    BOOL m_bJuv92 = FALSE;
    BOOL m_bFlashAck = FALSE;
    BOOL m_bCutBeforeSend = FALSE;
    CCsGenericPrn* m_pSerialPrn = nullptr;
    CPvPComAm* m_pParallelPrn = nullptr;
    CPvComAm* m_pUsbPrn = nullptr;
    CString m_strUsbPrinter;
    CDialogThreadStatus* m_pProgressDialog = nullptr;
    CDialogMessage* m_pWaitDialog = nullptr;

    // Printer selection and connection.
    BOOL m_bPortChosen = FALSE;
    _CalcTimeout m_tmoSaved;
    _CalcTimeout m_tmoWork;

private:
    LogoCanvas* m_pCanvas = nullptr;
};
