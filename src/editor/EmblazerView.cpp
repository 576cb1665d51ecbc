// SPDX-License-Identifier: Apache-2.0
#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"
#include "framework/WinApp.h"
#include "resources/CommandIds.h"
#include "tools/SelectionTool.h"
#include "tools/StrokeTool.h"
#include "tools/ToolFactory.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

// Shows a document's logo in a scroll area and manages the edit tool working on it. The document's
// bitmap is selected into m_dcLogo, which unmagnified painting copies from and which the document
// reaches through m_pMemDC; m_dcUndo starts as a copy. PrepareSurfaces must run before these are
// used, and OnDestroy unhooks them. The current tool is held twice, as the object m_pEditTool and
// as the number m_nTool in the document: ChangeTool sets both, and GetEditTool brings them
// together when the number was changed alone.
CEmblazerView::CEmblazerView()
{
    // A negative height asks for the character height itself, without the internal leading.
    m_logFont.lfHeight = -16;
    m_logFont.lfWeight = 400;
    m_logFont.lfOutPrecision = 3;  // stroke
    m_logFont.lfClipPrecision = 2; // stroke
    m_logFont.lfQuality = 1;       // draft
    m_logFont.lfPitchAndFamily = 0x12; // variable pitch, roman family
    m_logFont.lfFaceName = "Times New Roman";

    // A thin border and no sizing border: the frame takes its size from the view.
    auto* scroll = new QScrollArea;
    // Two pixels wide, so that its colour can tell the send options that the logo does not show.
    scroll->setObjectName(QStringLiteral("logoView"));
    scroll->setStyleSheet(FrameStyle(QColor(0x80, 0x80, 0x80)));
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);
    m_pCanvas = new LogoCanvas(this);
    // The scroll area takes ownership, so the canvas goes when the scroll area is deleted.
    scroll->setWidget(m_pCanvas);
    scroll->setFocusProxy(m_pCanvas);
    // With the canvas as context, Qt drops the connections when the canvas is destroyed, and the
    // captured view is not called through them after that.
    QObject::connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, m_pCanvas, [this] { OnHScroll(); });
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_pCanvas, [this] { OnVScroll(); });
    SetWidget(scroll);
    RegisterSendHandlers();
    RegisterViewCommands();
    RegisterToolCommands();
    RegisterImageCommands();
    RegisterClipboardCommands();
}

CEmblazerView::~CEmblazerView()
{
    // The frame normally deletes the scroll area with its window; a view that never got a frame
    // (tests, refused documents) deletes it here.
    delete GetWidget();
}

CEmblazerDoc* CEmblazerView::GetDocument() const
{
    return static_cast<CEmblazerDoc*>(m_pDocument);
}

QScrollArea* CEmblazerView::GetScrollArea() const
{
    return qobject_cast<QScrollArea*>(GetWidget());
}

CSize CEmblazerView::GetClientSize() const
{
    QScrollArea* scroll = GetScrollArea();
    if (!scroll)
        return CSize();
    const QSize size = scroll->viewport()->size();
    return CSize(size.width(), size.height());
}

CPoint CEmblazerView::GetScrollPosition() const
{
    QScrollArea* scroll = GetScrollArea();
    if (!scroll)
        return CPoint();
    return CPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
}

void CEmblazerView::SetScrollSizes(CSize total)
{
    m_pCanvas->SetContentSize(total.cx, total.cy);
}

void CEmblazerView::ResizeParentToFit()
{
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->FitToView();
}

CMainFrame* CEmblazerView::MainFrame() const
{
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

void CEmblazerView::ShowToolPane(const char* name)
{
    // Kept even without a main window: OnSetFocus shows it again when this view becomes active.
    m_strToolPane = name;
    if (CMainFrame* frame = MainFrame())
        frame->ShowTool(m_strToolPane);
}

void CEmblazerView::RegisterViewCommands()
{
    using namespace cmd;
    // The lambdas capture the view, not its state, so zoom and logo are read afresh at each call.
    auto notZoomed = [this](CCmdUI* ui) { ui->Enable(!m_bZoomed); };
    auto zoomed = [this](CCmdUI* ui) { ui->Enable(m_bZoomed); };
    auto hasLogo = [this](CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GetBitmap()); };
    OnCommand(ID_ZOOM_LARGE, [this] { OnZoomLarge(); });
    OnUpdateCommand(ID_ZOOM_LARGE, notZoomed);
    OnCommand(ID_ZOOM_CUSTOM, [this] { OnZoomCustom(); });
    OnUpdateCommand(ID_ZOOM_CUSTOM, notZoomed);
    OnCommand(ID_ZOOM_NORMAL, [this] { OnZoomNormal(); });
    OnUpdateCommand(ID_ZOOM_NORMAL, zoomed);
    OnCommand(ID_SHOW_GRID, [this] { OnShowGrid(); });
    OnUpdateCommand(ID_SHOW_GRID, zoomed);
    OnCommand(ID_REFRESH_VIEW, [this] { OnRefreshView(); });
    OnUpdateCommand(ID_REFRESH_VIEW, hasLogo);
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnUpdateCommand(ID_FILE_PRINT, hasLogo);
    // The framework's Close and Save wait for Normal Size, and only a black-and-white logo can be
    // written as the program's file.
    OnUpdateCommand(ID_FILE_CLOSE, notZoomed);
    auto canSave = [this](CCmdUI* ui) {
        CEmblazerDoc* doc = GetDocument();
        ui->Enable(!m_bZoomed && doc && doc->GetBitmap() && doc->m_bMonochrome);
    };
    OnUpdateCommand(ID_FILE_SAVE, canSave);
    OnUpdateCommand(ID_FILE_SAVE_AS, canSave);
}

BOOL CEmblazerView::PrepareSurfaces()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return FALSE;
    // Later calls stop here; a second round would overwrite the undo copy with the logo as it is
    // now.
    if (m_bSurfacesReady)
        return TRUE;
    const CSize size = doc->m_bitmap.GetSize();
    m_dcLogo.CreateCompatibleDC(nullptr);
    m_dcLogo.SelectObject(&doc->m_bitmap);
    m_dcUndo.CreateCompatibleDC(&m_dcLogo);
    // If this bitmap cannot be made, the logo surface still counts as ready and m_dcUndo has no
    // copy in it.
    if (m_bmpUndo.CreateCompatibleBitmap(&m_dcLogo, size.cx, size.cy))
    {
        m_dcUndo.SelectObject(&m_bmpUndo);
        m_dcUndo.BitBlt(0, 0, size.cx, size.cy, &m_dcLogo, 0, 0, SRCCOPY);
    }
    // A borrowed pointer to a member of this view, which OnDestroy takes back.
    doc->m_pMemDC = &m_dcLogo;
    m_bSurfacesReady = TRUE;
    return TRUE;
}

void CEmblazerView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_hOwnerWnd = this;
    const CSize size = doc->GetBitmap() ? doc->m_bitmap.GetSize() : CSize(0, 0);
    if (CMainFrame* frame = MainFrame())
        frame->ShowSize(size.cx, size.cy);
    doc->m_nWidth = size.cx;
    doc->m_nHeight = size.cy;
    // Ready before the first paint, so that document operations never find them missing.
    PrepareSurfaces();
    SetScrollSizes(size);
    ResizeParentToFit();
}

void CEmblazerView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // Three kinds of hint: a CStroke object, whose area is computed; otherwise a non-zero lHint,
    // which must be the address of a CRect valid during the call; with neither, the whole canvas
    // is repainted.
    CRect r;
    if (auto* stroke = dynamic_cast<CStroke*>(pHint))
        r = CStrokeTool::StrokeArea(*stroke);
    else if (lHint)
        r = *reinterpret_cast<const CRect*>(lHint);
    else
    {
        m_pCanvas->update();
        return;
    }
    // A rectangle given from right to left, say left 30 and right 10, would have a width of -20;
    // this swaps its edges.
    r.NormalizeRect();
    // The rectangle is in dots; a magnified view repaints the cells that show them.
    if (m_bZoomed)
        r = MagnifiedRect(r);
    m_pCanvas->UpdateArea(QRect(r.left, r.top, r.Width(), r.Height()));
}

void CEmblazerView::OnDraw(CDC* pDC)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return;
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect area;
    // The logo may have been missing at OnInitialUpdate; the surfaces are then made at the first
    // paint that finds one.
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    if (m_bZoomed)
    {
        DrawMagnified(pDC);
        if (m_bShowGrid)
            DrawGrid(pDC);
        return;
    }
    const CSize size = doc->m_bitmap.GetSize();
    if (area.IntersectRect(clip, CRect(0, 0, size.cx, size.cy)))
        pDC->BitBlt(area.left, area.top, area.Width(), area.Height(), &m_dcLogo, area.left, area.top, SRCCOPY);
}

void CEmblazerView::DrawTrackers(CDC* pDC)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    // The object and the document's number can differ until GetEditTool settles it; a tool no
    // longer chosen draws nothing.
    if (m_pEditTool && m_pEditTool->Id() == doc->m_nTool)
        m_pEditTool->DrawOverlay(m_toolEnv, pDC);
    if (doc->m_nTool == toolZoom && !m_bZoomed && !m_zoomTracker.m_rect.IsRectEmpty())
    {
        // The zoom frame is kept in window points.
        CRectTracker shown = m_zoomTracker;
        const CPoint scroll = GetScrollPosition();
        // The copy is moved, so the stored frame stays in window points: 10 with a scroll of 50 is
        // drawn at 60.
        shown.m_rect.OffsetRect(scroll.x, scroll.y);
        shown.Draw(pDC);
    }
}

void CEmblazerView::OnSetFocus()
{
    m_link.OnSerialConfigChanged(0, 1);
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    CMainFrame* frame = MainFrame();
    if (frame)
    {
        frame->ShowPrinter(doc->m_strModel);
        frame->ShowTool(m_strToolPane);
        frame->ShowSendOptions(DescribeSendOptions(GetSendOptions()));
    }
    doc->m_hOwnerWnd = this;
    if (!doc->GetBitmap())
        return;
    if (frame)
        frame->ShowSize(doc->m_nWidth, doc->m_nHeight);
    // While magnified the scroll range stays the magnified picture's.
    if (!m_bZoomed)
        SetScrollSizes(CSize(doc->m_nWidth, doc->m_nHeight));
}

void CEmblazerView::OnActivateView(BOOL bActivate)
{
    if (bActivate)
        OnSetFocus();
}

void CEmblazerView::OnRefreshView()
{
    if (CEmblazerDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr);
}

void CEmblazerView::ChangeTool(int tool, const char* paneText)
{
    // Passes the number along, so the document records it even when no tool object is made for it.
    ChangeTool(MakeEditTool(tool), paneText, tool);
}

void CEmblazerView::ChangeTool(std::unique_ptr<CEditTool> tool, const char* paneText)
{
    const int id = tool ? tool->Id() : toolNone;
    ChangeTool(std::move(tool), paneText, id);
}

void CEmblazerView::ChangeTool(std::unique_ptr<CEditTool> tool, const char* paneText, int id)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    // The old tool may ask for a tool of its own while it ends (a text box closing asks for none):
    // the change asked for here comes after it and wins.
    if (m_pEditTool && !m_bChangingTool)
    {
        // While this is set, a nested ChangeTool does not call OnEnd again, and GetEditTool starts
        // no change of its own. The old object is moved out before OnEnd for the same reason: a
        // change asked for in there does not find it as the current tool.
        m_bChangingTool = true;
        std::unique_ptr<CEditTool> old = std::move(m_pEditTool);
        old->OnEnd(m_toolEnv);
        // Held until a later change replaces it: the request may have come from inside one of this
        // tool's handlers, which must return to a living object.
        m_pEndedTool = std::move(old);
        m_bChangingTool = false;
    }
    else if (m_pEditTool)
        m_pEndedTool = std::move(m_pEditTool);
    doc->m_nTool = id;
    m_pEditTool = std::move(tool);
    if (paneText)
        ShowToolPane(paneText);
    m_pCanvas->update();
}

void CEmblazerView::EndCurrentTool()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    const int tool = doc->m_nTool;
    // Asking for the same number ends the current object and starts a fresh one; a selection or
    // text box gives way to no tool instead.
    ChangeTool(tool == toolSelection || tool == toolTextBox ? toolNone : tool);
}

void CEmblazerView::CancelTool()
{
    if (CEditTool* tool = GetEditTool())
        tool->OnCancel(m_toolEnv);
    // ChangeTool still calls OnEnd on a tool that is current, so OnCancel must already have let go
    // of what is to be dropped.
    ChangeTool(toolNone, "None");
}

CEditTool* CEmblazerView::GetEditTool()
{
    CEmblazerDoc* doc = GetDocument();
    const int tool = doc ? doc->m_nTool : toolNone;
    const int current = m_pEditTool ? m_pEditTool->Id() : toolNone;
    // The number in the document is the wish and the object the present state; when they differ,
    // the change is made up here.
    if (current != tool && !m_bChangingTool)
    {
        // Put the old object back in charge so that ChangeTool ends it.
        doc->m_nTool = current;
        ChangeTool(tool);
    }
    // During a change the old object is already moved out, so callers can get null and must check.
    return m_pEditTool && m_pEditTool->Id() == doc->m_nTool ? m_pEditTool.get() : nullptr;
}

CSelectionTool* CEmblazerView::GetSelection()
{
    return dynamic_cast<CSelectionTool*>(GetEditTool());
}

CRect CEmblazerView::SelectionRect()
{
    CEditTool* tool = GetEditTool();
    const CRectTracker* frame = tool ? tool->Frame() : nullptr;
    return frame ? frame->m_rect : CRect();
}

void CEmblazerView::CommitPendingEdits()
{
    if (CEditTool* tool = GetEditTool())
        tool->OnCommit(m_toolEnv);
}

void CEmblazerView::OnDestroy()
{
    CView::OnDestroy();
    m_sender.OnKillThread();
    // What a tool still holds goes with the view; the document was asked to save before.
    m_pEditTool.reset();
    m_pEndedTool.reset();
    delete m_pTextEdit;
    m_pTextEdit = nullptr;
    m_pTextFont.reset();
    CEmblazerDoc* doc = GetDocument();
    if (!doc || doc->m_bRefusedFirst)
        return;
    doc->ResetSettings();
    // The pointer may belong to another view by now; it is cleared just when it is this one's.
    if (doc->m_pMemDC == &m_dcLogo)
        doc->m_pMemDC = nullptr;
    m_dcLogo.DeleteDC();
    m_dcUndo.DeleteDC();
    m_bSurfacesReady = FALSE;
}
