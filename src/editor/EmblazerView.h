// SPDX-License-Identifier: Apache-2.0
#pragma once
// The editor view: shows one logo and owns the drawing surfaces that every editing operation
// paints into. It owns the logo's sender and printer link (src/transmission/LogoSender.h,
// src/printer/PrinterLink.h), is their host and the window their jobs run on, and forwards the
// send and connect commands to them.
//
// The class is split across files by concern: EmblazerView.cpp (surfaces, painting, commands,
// focus, life), EmblazerView_Zoom.cpp (magnified mode and its grid), EmblazerView_Mouse.cpp
// (mouse routing, position report, cursors, scrolling), EmblazerView_Print.cpp (the printed page
// and its preview), EmblazerView_Undo.cpp (the undo copy), EmblazerView_Refit.cpp (fitting the
// logo to a new printer size), EmblazerView_Send.cpp (the host of the sender and the link).
//
// Coordinates: a window point is relative to the view's visible area; a logical point is a
// window point plus the scroll position, a logo dot when not magnified and a pixel of the
// magnified picture when magnified.

#include "EditTool.h"
#include "SendOptions.h"
#include "ViewToolEnv.h"
#include "framework/Document.h"
#include "framework/Gdi.h"
#include "framework/RectTracker.h"
#include "printer/PrinterLink.h"
#include "transmission/JobMessages.h"
#include "transmission/LogoSender.h"
#include "transmission/SendHost.h"
#include "transmission/SendJob.h"
#include <functional>
#include <memory>
#include <vector>

class CEmblazerDoc;
class CStroke;
class LogoCanvas;
class CCmdUI;
class CMainFrame;
class CSelectionTool;
class QPainter;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
struct PopupMenuItem;

class CEmblazerView : public CView, public CSendHost {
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
    // A send job's worker outlived the close's bound: the view and its document stay until it ends.
    bool InUseAfterDestroy() const override { return m_sender.WorkerAlive(); }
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
    // Asks in the black-and-white dialog how To Black White converts (threshold, diffusion,
    // inverted), starting from today's diffusion at m_nBWThreshold; Cancel changes nothing.
    void OnToBlackWhite();
    void OnReverseImage();
    void OnReverseRow();
    void OnReverseColor();
    // A frame option: set unless it is the one set, and then cleared; the others cleared.
    void OnFrameOption(BOOL& option);
    BOOL IsOnlyFrame(const BOOL& option) const;
    SendOptions GetSendOptions() const;
    // The options are visible while set: the status bar's options pane names them, and the view's
    // frame takes the accent colour (its usual one when none is set).
    void ShowSendOptions();
    static QColor SendOptionsFrameColor();
    // The style sheet of the view's frame in a colour.
    static QString FrameStyle(const QColor& colour);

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
    // Onto a black-and-white logo a picture with other colours is converted as the black-and-white
    // dialog says, starting from that rule; with fit, it offers to fit the picture into the logo's
    // size (fitted then tells whether it was). FALSE when there is no picture or the dialog was
    // cancelled.
    BOOL ClipboardPicture(CBitmap& picture, bool fit = false, bool* fitted = nullptr);
    BOOL CanPaste();
    void TakeWholeUndoCopy();
    // A picture just opened from a file (not a bitmap) offers the black-and-white dialog once:
    // OK on its starting values gives what To Black White gives; Cancel leaves the picture as it
    // opened ("Keep Colours"). The editor's File Open, drop, recent files and command line call it.
    void OfferOpenedPicture();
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

    // The sender and the printer link of this logo (the view is their host and their window).
    CLogoSender& Sender() { return m_sender; }
    const CLogoSender& Sender() const { return m_sender; }
    CPrinterLink& Link() { return m_link; }
    const CPrinterLink& Link() const { return m_link; }

    // CSendHost (EmblazerView.cpp).
    CEmblazerDoc* SendDocument() const override { return GetDocument(); }
    void CommitEdits() override;
    CBufferUC CaptureLogo(CEmblazerDoc& doc, BOOL bitmapForm) override;
    void FitLogoToPrinter(int width, int height, int placement) override;
    void ShowPortPane(const CString& text) override;
    void ShowStatusMessage(const CString& text) override;
    void ShowPrinter(const CString& model) override;

    // Fits the logo into a new size (EmblazerView_Refit.cpp); placement 1 Center, 2 Left,
    // 3 Stretch, 4 Tile, 5 Resize.
    void RefitLogo(int width, int height, int placement);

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

    // Registers the send and connect commands and the job's window messages.
    void RegisterSendHandlers();

    // What the sender and the link share of the running job, the link, and the sender, which ends a
    // job that still runs before the members the job uses go away.
    CSendJob m_sendJob{*this, *this};
    CPrinterLink m_link{m_sendJob};
    CLogoSender m_sender{m_sendJob, m_link};
};
