#pragma once
// The editor view: shows one logo, owns the drawing surfaces that every editing operation paints
// into, and is the window on which a document's send jobs run.
//
// The class is split across files by concern. Here in editor/: EmblazerView.cpp (surfaces,
// painting, commands, focus, life), EmblazerView_Zoom.cpp (magnified mode and its grid),
// EmblazerView_Mouse.cpp (mouse routing, position report, cursors, scrolling),
// EmblazerView_Print.cpp (the printed page and its preview), EmblazerView_Undo.cpp (the undo
// copy), EmblazerView_Refit.cpp (fitting the logo to a new printer size). In transmission/:
// EmblazerView_Job.cpp (the send job and its view messages), EmblazerView_Serial.cpp,
// EmblazerView_Usb.cpp and EmblazerView_Parallel.cpp (the routes and transfers of each port),
// EmblazerView_Packets.cpp (the transfer data and its packets), EmblazerView_Store.cpp (the store
// and print commands), EmblazerView_PrintLogo.cpp (printing a stored logo). In printer/:
// EmblazerView_Connect.cpp (the connect command and port choice), EmblazerView_Autodetect.cpp
// (printer identification), EmblazerView_Links.cpp (parallel and USB links).
//
// Coordinates: a window point is relative to the view's visible area; a logical point is a
// window point plus the scroll position, a logo dot when not magnified and a pixel of the
// magnified picture when magnified.

#include "EditTool.h"
#include "ViewToolEnv.h"
#include "framework/Document.h"
#include "framework/Gdi.h"
#include "framework/RectTracker.h"
#include "framework/Sync.h"
#include "framework/WinThread.h"
#include "libs/ports/CalcTimeout.h"
#include "libs/ports/PortAccess.h"
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CEmblazerDoc;
class CStroke;
class CCsGenericPrn;
class CPvPComAm;
class CPvComAm;
class CDialogThreadStatus;
class CDialogMessage;
class CLoadCfgPrnFile;
class LogoCanvas;
class CCmdUI;
class CMainFrame;
class CSelectionTool;
class QPainter;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class CBufferUC;
struct TransferPackets;
struct PopupMenuItem;

// View messages: the only way a job's worker and the port libraries reach the view.
constexpr UINT WM_SER_CONFIG = WM_USER + 0x7D0;
constexpr UINT WM_PROGRESS_OPEN = WM_USER + 0x7D1;
constexpr UINT WM_PROGRESS_CLOSE = WM_USER + 0x7D2;
constexpr UINT WM_PROGRESS_STEP = WM_USER + 0x7D3;
constexpr UINT WM_PROGRESS_CANCEL = WM_USER + 0x7D4;
constexpr UINT WM_WAIT_TIMED = WM_USER + 0x7D5;
constexpr UINT WM_WAIT_OPEN = WM_USER + 0x7D6;
constexpr UINT WM_WAIT_CLOSE = WM_USER + 0x7D7;
// A job that printed its logo: the status bar says so (the text is the view's job status).
constexpr UINT WM_JOB_STATUS = WM_USER + 0x7D8;

class CEmblazerView : public CView {
public:
    CEmblazerView();
    ~CEmblazerView() override;

    CEmblazerDoc* GetDocument() const;

    // Surfaces, painting, commands and life (EmblazerView.cpp).
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    // A CStroke hint repaints its bounding rectangle; else a nonzero lHint is the address of a
    // CRect of dots to repaint; else the whole view.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDestroy() override;
    void CommitPendingEdits() override;
    void OnSetFocus();
    // The logo's window became the active one: its panes are shown at once, since the focus that
    // would show them does not come while the main window itself is inactive.
    void OnActivateView(BOOL bActivate) override;
    // Creates the memory surfaces and selects the document's bitmap into m_dcLogo.
    BOOL PrepareSurfaces();
    LogoCanvas* GetCanvas() const { return m_pCanvas; }
    QScrollArea* GetScrollArea() const;
    // The size of the visible area, and the scroll position (window point + scroll = logical).
    CSize GetClientSize() const;
    CPoint GetScrollPosition() const;
    // The scroll range: the size of what the view shows (the logo, or the magnified picture).
    void SetScrollSizes(CSize total);
    // Sizes the document frame to the view's content (exactly where it fits the main frame).
    void ResizeParentToFit();
    void OnRefreshView();
    // What the current tool shows over the picture, and the zoom frame, drawn after OnDraw.
    void DrawTrackers(CDC* pDC);
    // The one way the document's tool changes: the current tool ends (it commits or closes what
    // it holds), then the new one becomes current. A null pane text leaves the tool pane.
    void ChangeTool(int tool, const char* paneText = nullptr);
    void ChangeTool(std::unique_ptr<CEditTool> tool, const char* paneText = nullptr);
    // The current tool ends and starts afresh; a held selection or a text box leaves no tool.
    void EndCurrentTool();
    // Esc: the current tool ends, dropping what is only half-drawn; no tool.
    void CancelTool();
    // The object that carries out the document's current tool (null for none and zoom). A tool
    // code written behind ChangeTool's back (a reset document) ends the old object first.
    CEditTool* GetEditTool();
    // The held selection or pasted picture; null when there is none.
    CSelectionTool* GetSelection();
    // The frame the current tool holds (selection, text box), in logo coordinates; empty if none.
    CRect SelectionRect();
    CToolEnv& ToolEnv() { return m_toolEnv; }

    // Tool, size, font and pattern commands, Esc and the context menu (EmblazerView_Tools.cpp).
    void OnToolCommand(int tool);
    void OnPenSize(int width);
    void OnPenSizeUser();
    void OnSelectFont();
    void OnFillPattern(int pattern);
    void OnChar(UINT nChar);
    // The context menu at window point; its command runs through the frame's routing.
    void OnRButtonDown(UINT nFlags, CPoint point);
    // The entries of context menu 158 (pen-sized tools) or 160, without the KX entries when the
    // application's option bits are 0.
    std::vector<PopupMenuItem> ContextMenuFor(int tool) const;
    // The text box (EmblazerView_Text.cpp): opened on a frame in logical coordinates, committed
    // into the logo at that frame as black dots where it shows anything but its white background,
    // which closes it.
    void OpenTextBox(const CRect& rect);
    void CommitTextBox(const CRect& frame);
    QFont TextBoxFont() const;

    // Whole-logo operations and printer-data options (EmblazerView_Image.cpp).
    void OnSelectAllPixels();
    void OnClearAllPixels();
    void OnInvertPixels();
    void OnFlipHorizontal();
    void OnFlipVertical();
    void OnToBlackWhite();
    void OnReverseImage();
    void OnReverseRow();
    void OnReverseColor();
    // A frame option: set unless it is the one set, and then cleared; the others cleared.
    void OnFrameOption(BOOL& option);
    BOOL IsOnlyFrame(const BOOL& option) const;

    // Clipboard, paste and undo (EmblazerView_Clipboard.cpp, EmblazerView_Undo.cpp).
    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    // Cut (true) or Copy: the selection onto the clipboard, then no selection; refused with a box
    // on a coloured logo.
    void SelectionToClipboard(bool cut);
    void OnEditPaste();
    void OnEditPasteSpecial();
    void CopyRectToClipboard(const CRect& rect);
    // The clipboard picture, cut to the logo, drawn at (x, y); the clipboard keeps it.
    void PasteClipboardInto(int x, int y);
    // The pasted picture held in its frame (tool toolSelection); FALSE when nothing is pasted.
    BOOL ShowPastedImage();
    // White on the window and in the logo surface (logical coordinates).
    void EraseRect(const CRect& rect);
    // What the window shows inside rect (window coordinates) into the logo at rect + scroll.
    void CommitWindowRect(const CRect& rect, CPoint scroll);
    // The clipboard picture as a surface of the logo's kind: another program's colours follow the
    // capture rule (white stays white, every other colour is black; transparency counts as white).
    BOOL ClipboardPicture(CBitmap& picture);
    BOOL CanPaste();
    void TakeWholeUndoCopy();
    // The start of a command on the whole logo: the tool ended, an undo copy of the whole logo,
    // the logo marked edited. Null (nothing done) without a logo.
    CEmblazerDoc* BeginWholeLogoEdit();

    // The undo copy (EmblazerView_Undo.cpp): the logo surface's area l, t, r, b (logo coordinates)
    // copied into m_bmpUndo, selected into m_dcUndo; m_ptUndo keeps its top-left corner. Callers
    // count the copy in m_nUndoCount themselves.
    void TakeUndoCopy(int left, int top, int right, int bottom);

    // Magnified mode (EmblazerView_Zoom.cpp).
    void OnZoomLarge();
    void OnZoomCustom();
    void OnZoomNormal();
    void OnShowGrid();
    // Starts choosing an area of dots x dots at the given factor (tool toolZoom).
    void BeginZoomChoice(int factor, int dots);
    // The zoom frame follows the mouse (window point); a click magnifies the area under it.
    void MoveZoomFrame(CPoint window);
    void ClickZoomFrame(CPoint window);
    // Magnifies the area whose top-left dot shows at window point origin: the view and its frame
    // take the magnified picture's size. The picture is the logo surface itself, drawn scaled.
    void EnterZoom(CPoint origin);
    // Gives the view and its frame the logo's size again; no dot changes.
    void LeaveZoom();
    // The pen while magnified: the logo dot of the cell under a logical point turns black if it
    // was white and white if it was black.
    void ToggleMagnifiedCell(CPoint logical);
    // The logo dot of the magnified area's top-left cell.
    CPoint ZoomAreaDot() const;
    // The logo dot that the cell under logical point p of the magnified picture shows.
    CPoint MagnifiedDot(CPoint p) const;
    // The part of the magnified picture that shows a rectangle of logo dots.
    CRect MagnifiedRect(const CRect& dots) const;
    // The magnified cell that contains window point (x, y).
    CRect CellRect(int x, int y) const;
    CRect CellRect(CPoint p) const { return CellRect(p.x, p.y); }
    // The area's dots, each a factor x factor block, white beyond the logo's edge.
    void DrawMagnified(CDC* pDC);
    void DrawGrid(CDC* pDC);
    // The factor of a Custom Size value in percent (at least 1) and the dots it magnifies.
    static int ZoomFactorOf(int percent);
    static int ZoomDotsOf(int factor);

    // Mouse routing, position report, cursors and scrolling (EmblazerView_Mouse.cpp). Points
    // are window points.
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    // Sets the cursor of the current tool for the mouse at window point.
    BOOL OnSetCursor(CPoint point);
    void OnHScroll();
    void OnVScroll();
    // The cursor resource of a tool; 0 for a tool that leaves the cursor unchanged.
    static UINT CursorResourceOf(int tool);

    // Printing (EmblazerView_Print.cpp). OnFilePrint shows the page in the print preview, from
    // which the user prints; OnPrint lays the page out on any painter.
    void OnFilePrint();
    void OnPrint(QPainter& painter, const QRect& pageRect, double dotsPerInchX, double dotsPerInchY);
    void PrintPages(QPrinter& printer);

    // Editing members, in the order the editor relies on. The tools' own state (stroke, shape,
    // frames, the picture a selection moves) lives in the tool objects.
    CRectTracker m_zoomTracker;
    CDC m_dcLogo;
    CDC m_dcUndo;
    QPlainTextEdit* m_pTextEdit = nullptr;
    LOGFONT m_logFont;
    std::unique_ptr<CFont> m_pTextFont;
    BOOL m_bSurfacesReady = FALSE;
    BOOL m_bReverseImage = FALSE;
    BOOL m_bReverseRow = FALSE;
    BOOL m_bReverseColor = FALSE;
    int m_nFillPattern = 0;
    BOOL m_bThinFrame = FALSE;
    BOOL m_bBoldFrame = FALSE;
    BOOL m_bDoubleFrame = FALSE;
    int m_nUndoCount = 0;
    CPoint m_ptUndo{0, 0}; // top-left corner of the undo copy
    BOOL m_bZoomed = FALSE;
    CSize m_sizeZoomFrame{90, 90};
    int m_nZoomFactor = 4;
    int m_nZoomDots = 90;
    CPoint m_ptZoomOrigin{0, 0};
    CPoint m_ptZoomScroll{0, 0};
    BOOL m_bShowGrid = TRUE;
    COLORREF m_crGrid = RGB(176, 176, 176);
    int m_nBWThreshold = 128;
    // The bitmap of the undo surface (the logo's bitmap is the document's).
    CBitmap m_bmpUndo;

    // The send job (EmblazerView_Job.cpp). Ends a job that still runs when the view goes away.
    void OnKillThread();
    void OnProgramLogo();
    void OnTestLogo();
    void OnUpdateProgramLogo(CCmdUI* pCmdUI);
    void OnUpdateTestLogo(CCmdUI* pCmdUI);
    void OnUpdatePrintLogo(CCmdUI* pCmdUI);
    // Why Test, Program or Print Logo (by command identifier) is unavailable on this view now,
    // naming the rule; empty when the command is available. The update handlers enable by it.
    CString SendCommandUnavailable(UINT id) const;
    BOOL StartThreadLogo();
    BOOL CreateThreadLogo();
    static UINT ThreadLogo(void* pParam);
    // bTest 1 for Test, 0 for Program; 1 when the job's work was done.
    int TestOrProgRamLogo(int bTest);
    int SendDataToPrinter();
    LRESULT OnSerialConfigChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitTimed(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitClose(WPARAM wParam, LPARAM lParam);
    // The last text given to the port pane.
    CString GetPortPaneText() const { return m_strPortPane; }
    LRESULT OnJobStatus(WPARAM wParam, LPARAM lParam);
    // The last success a Test or Print Logo told the status bar ("Logo printed on COM9"); empty
    // until one succeeded.
    CString GetStatusMessage() const { return m_strStatusMessage; }
    // How the last job ended when it failed: the log line of its failure (empty when none was
    // named), and whether the user or a closing view cancelled it.
    CString GetJobFailure() const { return m_strJobFailure; }
    bool WasJobCancelled() const { return JobCancelled(); }

    // Store and print commands on an open port (EmblazerView_Store.cpp). 1 success, 0 failure.
    // The configured command by key with its last byte replaced by m_nLogoNumber.
    int BuildLogoCommand(const CString& key, BYTE (&buffer)[12], DWORD& length);
    int ProgRamLogoToFlash();
    int ProgRamLogoToFlashUsb();
    int ProgRamLogoToFlashLpt();
    int ProgRamLogoToFlashAck();
    int PrintRamLogo();
    int PrintRamLogoLpt();
    int PrintRamLogoUsb();
    int PrintFlashLogo();
    int PrintFlashLogoLpt();

    // The serial route and transfer (EmblazerView_Serial.cpp).
    int SendDataToSerial();
    int OpenSerialLink(CLoadCfgPrnFile* cfg);
    int CloseSerialLink();
    int RestoreBaud9600();
    int SendDataToGeneric();
    // Sends n bytes from p; p + n on success, null on failure.
    BYTE* CommandToSendLogo(BYTE* p, DWORD n);
    static void MySleep(DWORD ms);

    // The USB route and transfer (EmblazerView_Usb.cpp).
    int SendDataToGenericUsb();
    // Writes n bytes from p; p + n when all were written, null otherwise.
    BYTE* CommandToSendLogoUsb(BYTE* p, DWORD n);

    // The parallel route and transfer (EmblazerView_Parallel.cpp).
    int SendDataToParallel();
    int SendDataToLptPort();
    // Sends n bytes from p; p + n on success, null on failure.
    BYTE* CommandToSendLogoLpt(BYTE* p, DWORD n);

    // Printing a logo the printer keeps in flash (EmblazerView_PrintLogo.cpp), on the
    // user-interface thread. 1 success, 0 at the first failed step.
    void OnPrintLogo();
    int DoPrintLogo();
    int PrintStoredLogo();
    int PrintStoredLogoLpt();
    int PrintStoredLogoUsb();
    int PrintSubLogos();
    // 0xFF for the whole logo, else the sum of 1, 2, 4 and 8 for sub-logos 01 to 04.
    BYTE m_nSubLogoBits = 0xFF;

    // Connecting the logo to a printer and choosing its port (EmblazerView_Connect.cpp).
    void OnConnectPrinter();
    // Connect without detection to a printer named by the caller (model and its printer file as
    // the installed-printer list gives them): the printer file applied, the logo refitted when its
    // size differs. 1 when the printer file was taken.
    int ConnectNamedPrinter(CString model, CString file);
    void OnUpdateConnectPrinter(CCmdUI* pCmdUI);
    int SelectComPort();
    void OnChangeComPort();
    void OnUpdateChangeComPort(CCmdUI* pCmdUI);
    BOOL IsFiscalModel() const;

    // Identifying the connected printer from the autodetection list (EmblazerView_Autodetect.cpp).
    // 1 when a printer was identified and the user confirmed it.
    int AutodetectSerialPrinter();
    int AutodetectUsbPrinter();
    // The serial printer's sub-model byte, or 1 when it gives none.
    BYTE QuerySubModel();
    int SetReplyTimeout(DWORD ms);
    int RestoreReplyTimeout();

    // Links of the parallel and USB ports (EmblazerView_Links.cpp).
    // The parallel link of a job (m_pParallelPrn created by the caller).
    int OpenLptLink();
    int CloseLptLink();
    // Binds a new m_pUsbPrn to the installed printer the user chooses.
    int OpenUsbLink();
    int CloseUsbLink();
    // TRUE when the installed USB printer of that name is there and can be opened now.
    BOOL IsWindowsPrinterReady(const CString& name);
    // The USB printer is the logo's: present, not offline, and answering the logo's model code.
    // Shows the box and closes the link when it is not.
    int CheckUsbPrinter();

    // Fits the logo into a new size (EmblazerView_Refit.cpp); placement 1 Center, 2 Left,
    // 3 Stretch, 4 Tile, 5 Resize.
    void RefitLogo(int width, int height, int placement);

    // Send state of the job (read and written by the job's worker while the send commands are
    // disabled; the cancel event is the only cross-thread signal).
    std::unique_ptr<CWinThread> m_pThreadLogo;
    std::atomic<BOOL> m_bThreadRunning{FALSE};
    // The logo's bytes that the job's transfer has written to the port so far.
    std::atomic<qint64> m_nJobBytesSent{0};
    // The job's transfer reached its end: what failed after it was the printer's store or print.
    std::atomic<BOOL> m_bJobDataSent{FALSE};
    // The printer answered the job's store with a refusal (not a line that went silent).
    std::atomic<BOOL> m_bPrinterRefused{FALSE};
    std::unique_ptr<CEvent> m_hCancelEvent;
    // Set when the view closes during the job: every wait of the job's port objects (which share
    // it) wakes and fails. The user's cancel stops only at the next packet, as that event does.
    std::shared_ptr<CEvent> m_hCloseEvent;
    BOOL m_bProgramMode = FALSE;
    // The port name and document title of the operation that runs (a job, Print Logo, a detection),
    // taken from the document on the user-interface thread before it starts: a failed open rewrites
    // the document's port name, so the worker and held work read these instead. Empty between
    // operations, when a direct call takes the document's own.
    CString m_strLinkPort;
    CString m_strLinkTitle;
    BYTE m_nLogoNumber = 1;
    BOOL m_bPrinterLogoCurrent = FALSE;
    // The document's edit count (CEmblazerDoc::GetLogoEdits) of the logo the printer's RAM holds,
    // and of the logo the running job captured.
    unsigned m_nPrinterLogoEdits = 0;
    unsigned m_nJobLogoEdits = 0;
    BOOL m_bSkipRamFlashCmd = FALSE;
    // This view's leave to show the initialisation notice; the run's (CEmblazerApp) must give it too.
    BOOL m_bShowInitDialog = TRUE;
    // The initialisation notice when it is due (device: the JUV92's own); its "Do not show again"
    // holds for the rest of the run. IDOK when none was due, else the notice's answer.
    int RunInitNotice(bool device);
    // The JUV92 question on Connect, asked once per port and run; IDYES or IDNO.
    int AskJuv92();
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
    void RegisterViewCommands();
    void RegisterToolCommands();
    void RegisterImageCommands();
    void RegisterClipboardCommands();
    void RunCommandFromMenu(UINT id);
    void ChangeTool(std::unique_ptr<CEditTool> tool, const char* paneText, int id);
    CMainFrame* MainFrame() const;
    void ShowToolPane(const char* name);

    LogoCanvas* m_pCanvas = nullptr;
    // The tool pane's text this view showed last: shown again whenever the view becomes the active one.
    CString m_strToolPane = "None";
    std::unique_ptr<CEditTool> m_pEditTool;
    // The tool ended last: a change may come from inside that tool's own handler, which must
    // still find itself alive when the change returns.
    std::unique_ptr<CEditTool> m_pEndedTool;
    bool m_bChangingTool = false;
    CViewToolEnv m_toolEnv{*this};

    // Send-job plumbing (EmblazerView_Job.cpp).
    void RegisterSendHandlers();
    void ShowPortPane(const CString& text);
    void SetSerialPrn(CCsGenericPrn* pPrn);
    void ReleaseSerialPrn();
    void ReleaseParallelPrn();
    int SerialRamLogoShortcut(int bTest);
    int ParallelRoute(int bTest);
    int UsbRoute(int bTest);
    // The USB printer's model code; 0x5F with a second code 0xA3 counts as 0xA3.
    BYTE ReadUsbPrinterCode();
    // The configured transfer command followed by the logo prepared for the model (EmblazerView_Packets.cpp).
    // Its failures are logged as the method's (Fail).
    int BuildTransferData(const CString& command, BOOL bitmapForm, CBufferUC& data, const CString& method);
    // The logo prepared for the model alone, plain raster or bitmap form.
    int BuildLogoData(BOOL bitmapForm, CBufferUC& data);
    // Sends data in packets with progress, a cancel test at every packet boundary, log lines and
    // the send error box; 1 when every byte went out and no cancel came. The caller closes the
    // progress window after a complete transfer.
    int SendInPackets(CBufferUC& data, const TransferPackets& how);
    // The generic transfer from its command on (serial and USB): the command by the model's
    // numbered rule, the data in packets through send, the flags that say what the printer now
    // holds, the success box of the bitmap-file models. 1 or 0.
    int SendGenericData(BOOL numberedCommand, BOOL ramFlashModel, std::function<BYTE*(BYTE*, DWORD)> send);
    void RegisterPrintLogoHandlers();
    int PrintLogoSerial();
    int PrintLogoParallel();
    int PrintLogoUsb();
    // Shows the printer initialisation notice when it is due: 0 when the user cancelled it.
    int ShowPrintInitNotice();
    // Logs why Print Logo failed without a message of its own, for the box at its end; 0.
    int PrintFailed(const CString& reason);
    CString m_strPrintFailure;
    int SendToFamily(int family);
    // The firmware-family transfers (EmblazerView_Family.cpp, EmblazerView_FamilyLpt.cpp): memory
    // writes of 128-byte blocks at the addresses the printer asks for, or the byte-by-byte load.
    // Each shows its own messages; 1 when the logo was transferred.
    int SendGlantoLogo();
    int SendRv996Logo();
    int SendRv29Logo();
    int SendGlantoLogoLpt();
    // data: byte k for address starts[0] + k; the lists end at a start of 0.
    int SendDataToGlanto(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int SendDataToGlantoPack(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int SendDataToGlantoLpt(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int LoadLogoByteByByte(CBufferUC& data, DWORD length, int reserved);
    // The feed, the purge and the prepared logo before a serial family transfer.
    int FamilyStart(BOOL purge, CBufferUC& data);
    // Asks for the information block at infoStart (three attempts) and takes the logo area from
    // it into entry 0 of the lists; shows why the area cannot take the logo.
    int ReadLogoArea(DWORD infoStart, DWORD infoEnd, DWORD dataSize, DWORD* starts, DWORD* ends);
    int SendBlocksSerial(CBufferUC& data, const DWORD* starts, const DWORD* ends, bool pack);
    // The boxes of a block transfer's end; its result.
    int ReportBlockOutcome(int outcome, const CString& method);
    void ShowCommunicationError();
    void ShowChecksumError();
    // The JUV92's longer time-outs and its modem lines (ctsFlag 0 CTS, 1 CTS and DSR); 1 when ready.
    int PrepareJuv92Line(DWORD ctsFlag = 0);
    int AutodetectJobSpeed();
    int SetJobLineSpeed();
    void RegisterConnectHandlers();
    // The steps of the connect command; each 0 when the command ends there, 1 when the printer is
    // chosen, and the serial and USB steps 2 when the user chose a port of another kind.
    int ConnectSerial(CString& model, CString& file);
    int ConnectParallel(CString& model, CString& file);
    int ConnectUsb(CString& model, CString& file);
    // After a detection attempt on road (0 serial, 2 USB): the detected printer (stored in the
    // document), or else the port and the printer the user chooses; 0 when the user cancels, 2
    // when the port chosen is of another kind (the connect then takes that port's road).
    int DetectedOrChosenPrinter(bool detected, int road, CString& model, CString& file);
    int AskPrinter(CString& model, CString& file);
    int LoadPrinterFile(CString& file);
    // 0, after telling the user, when the loaded printer file gives the flag key as no number.
    int RefuseUnusableFlag(const char* key);
    int ApplyPrinter(const CString& model, const CString& file);
    // The printer applied, then the logo refitted to its size when it differs.
    int FinishConnect(const CString& model, const CString& file);
    // The model codes of the autodetection list, in entry order.
    std::vector<BYTE> AutodetectCodes() const;
    // Stores the detected entry in the document and asks the user to confirm it: 1 on OK.
    int ConfirmDetected(int index, BYTE subModel);
    // The RAM-logo shortcut is armed: the printer's RAM holds the logo as it is now.
    BOOL IsPrinterLogoCurrent() const;
    // What a job tells the user. A failure that shows nothing itself goes through Fail: its log line
    // is what the user is told at the end of the job, once, unless a message was shown meanwhile.
    int Fail(const CString& logLine);
    void CancelByUser(const CString& logLine);
    bool JobCancelled() const;
    // The stop line of a job cancelled before the packet with that index (-1: after the transfer).
    void LogStopped(DWORD packet);
    void ShowSendError();
    // The store or print command after a transfer failed: the send error, unless the command has
    // already told the user or left its reason.
    int CommandFailed(int messagesBefore);
    void TellJobFailure();
    void ShowProgrammed();
    // The end of every plain store: the printer's reset wait, the success box, the RAM logo no longer
    // current. A given check runs after the wait and before the box: 0 from it fails the store.
    int FinishStore(DWORD resetWaitMs, const std::function<int()>& printerBack = {});
    // After the reset that follows a store that the transfer made, on the serial line: the line has
    // not hung up since the transfer and the printer answers its status (looked for at the other
    // speeds once). 0, with the reason, when the printer cannot have confirmed the logo. A
    // commanded store only checks that the line has not hung up.
    int SerialPrinterBack();
    // The failure lines of a printer lost after its transfer.
    static CString SerialLineLost();
    static CString UsbPrinterLost();
    // The same on the USB road: the printer is still there and answers its model code (asked up to
    // three times, for a printer still busy with its flash).
    int UsbPrinterBack();
    void SetPortStatusFromWorker(const CString& text);
    // Takes the document's port name and title for the operation that begins (user-interface thread).
    void TakeLinkTarget();
    void ReleaseLinkTarget();
    // The port and title the running operation works on (the document's for a direct call outside
    // one, on the user-interface thread).
    CString LinkPort() const;
    CString LinkTitle() const;
    // Why the port could not be opened, for the sentence "The ... port X could not be opened: ".
    CString WhyNotOpened(const ports::OpenFailure& failure, const char* portKind, const char* group) const;
    // The box that says why the port could not be opened, when the user must act on it (no
    // permission, held by another program, no port at all); 1 when it was shown.
    int TellPortRefused(const CString& sentence, const ports::OpenFailure& failure);
    // "The serial port X could not be opened: " and why, from the serial object's last open.
    CString SerialNotOpened(const CString& port) const;
    CString ParallelNotOpened(const CString& port) const;
    CString UsbNotOpened(const ports::OpenFailure& failure) const;
    // The view is closing: its job sends nothing more to the printer.
    bool ViewClosing() const { return GetCallToken()->IsAborted(); }
    int BoxOwned(const CString& text, const CString& caption, UINT style);
    // A warning before the work: it says nothing of how the job ends, so it is not counted as the
    // job's message.
    int WarnOwned(const CString& text, const CString& caption, UINT style);
    void Log(const CString& text);
    void Log(const CString& text, long number);

    // The running job's messages and failure (reset when a job starts).
    std::atomic<int> m_nJobMessages{0};
    CString m_strJobFailure;
    std::atomic<bool> m_bUserCancelled{false};

    // Guards the serial object's life against the port pane reading its configuration text.
    mutable std::mutex m_portMutex;
    CString m_strPortPane;
    // The success a worker hands to WM_JOB_STATUS, and the last one shown.
    std::mutex m_jobStatusMutex;
    CString m_strJobStatus;
    CString m_strStatusMessage;
    // Shows a success in the main window's message pane (user-interface thread).
    void ShowStatusMessage(const CString& text);
    // "Logo printed on <port>", a USB printer named as the user chose it.
    CString PrintedMessage() const;

    // Registers the send commands and view messages while the view is built, and ends a job that
    // still runs before the members it uses go away.
    struct SendHandlers {
        explicit SendHandlers(CEmblazerView* view) : m_view(view) { view->RegisterSendHandlers(); }
        ~SendHandlers() { m_view->OnKillThread(); }
        CEmblazerView* m_view;
    };
    SendHandlers m_sendHandlers{this};
};
