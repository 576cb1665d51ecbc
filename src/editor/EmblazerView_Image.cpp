// SPDX-License-Identifier: Apache-2.0
// Whole-logo operations (select all, clear, invert, mirrors, black and white) and the
// printer-data options, which change no dot.

#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "app/MainFrame.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "resources/CommandIds.h"
#include "tools/SelectionTool.h"
#include "dialogs/BlackWhiteDlg.h"

#include <QCursor>
#include <QScrollArea>

// Runs the commands that work on the whole logo and switches the options that shape the printer
// data. A command that rewrites dots first copies the logo for Undo and counts that copy in
// m_nUndoCount, then lets the document or EraseRect change the dots. The options are flags on the
// view, collected by GetSendOptions and made visible by ShowSendOptions. Both kinds of change
// clear the sender's m_bPrinterLogoCurrent, because the logo last sent no longer matches.
void CEmblazerView::RegisterImageCommands()
{
    using namespace cmd;
    auto wholeLogo = [this](CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GetBitmap() && !m_bZoomed); };
    OnCommand(ID_SELECT_ALL_PIXELS, [this] { OnSelectAllPixels(); });
    OnUpdateCommand(ID_SELECT_ALL_PIXELS, wholeLogo);
    OnCommand(ID_CLEAR_ALL_PIXELS, [this] { OnClearAllPixels(); });
    OnUpdateCommand(ID_CLEAR_ALL_PIXELS, wholeLogo);
    OnCommand(ID_INVERT_PIXELS, [this] { OnInvertPixels(); });
    OnUpdateCommand(ID_INVERT_PIXELS, wholeLogo);
    OnCommand(ID_FLIP_HORIZONTAL, [this] { OnFlipHorizontal(); });
    OnUpdateCommand(ID_FLIP_HORIZONTAL, wholeLogo);
    OnCommand(ID_FLIP_VERTICAL, [this] { OnFlipVertical(); });
    OnUpdateCommand(ID_FLIP_VERTICAL, wholeLogo);
    OnCommand(ID_TO_BLACK_WHITE, [this] { OnToBlackWhite(); });
    OnUpdateCommand(ID_TO_BLACK_WHITE, [this](CCmdUI* ui) {
        CEmblazerDoc* doc = GetDocument();
        ui->Enable(doc && doc->GetBitmap() && !doc->m_bMonochrome && !m_bZoomed);
    });
    OnCommand(ID_REVERSE_IMAGE, [this] { OnReverseImage(); });
    OnUpdateCommand(ID_REVERSE_IMAGE, [this](CCmdUI* ui) { ui->SetCheck(m_bReverseImage ? 1 : 0); });
    OnCommand(ID_REVERSE_ROW, [this] { OnReverseRow(); });
    OnUpdateCommand(ID_REVERSE_ROW, [this](CCmdUI* ui) { ui->SetCheck(m_bReverseRow ? 1 : 0); });
    OnCommand(ID_REVERSE_COLOR, [this] { OnReverseColor(); });
    OnUpdateCommand(ID_REVERSE_COLOR, [this](CCmdUI* ui) { ui->SetCheck(m_bReverseColor ? 1 : 0); });
    // Pointers to members let one loop register the three frame options; this->*member reaches the
    // view's own flag, which OnFrameOption changes through its reference.
    const std::pair<UINT, BOOL CEmblazerView::*> frames[] = {
        {ID_THIN_FRAME, &CEmblazerView::m_bThinFrame},
        {ID_BOLD_FRAME, &CEmblazerView::m_bBoldFrame},
        {ID_DOUBLE_FRAME, &CEmblazerView::m_bDoubleFrame}};
    for (const auto& [id, member] : frames)
    {
        // The init-capture gives each lambda its own copy of the member pointer, as a structured
        // binding cannot be captured by its plain name before C++20.
        OnCommand(id, [this, member = member] { OnFrameOption(this->*member); });
        OnUpdateCommand(id, [this, member = member](CCmdUI* ui) { ui->SetCheck(IsOnlyFrame(this->*member) ? 1 : 0); });
    }
}

void CEmblazerView::TakeWholeUndoCopy()
{
    // Takes the size from the surface, not from the document. The copy is not counted here: the
    // caller must raise m_nUndoCount, since Undo stays disabled while that is 0.
    const CSize size = m_dcLogo.GetSurfaceSize();
    TakeUndoCopy(0, 0, size.cx, size.cy);
}

CEmblazerDoc* CEmblazerView::BeginWholeLogoEdit()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap())
        return nullptr;
    // Ending the tool comes before the copy, so that dots it commits belong to the state Undo
    // brings back.
    EndCurrentTool();
    TakeWholeUndoCopy();
    ++m_nUndoCount;
    m_sender.m_bPrinterLogoCurrent = FALSE;
    doc->SetModifiedFlag();
    return doc;
}

void CEmblazerView::OnSelectAllPixels()
{
    CEmblazerDoc* doc = BeginWholeLogoEdit();
    if (!doc)
        return;
    const CRect all(0, 0, doc->m_nWidth, doc->m_nHeight);
    // Taken after BeginWholeLogoEdit, so dots committed by the ended tool are included. The same
    // picture goes to the clipboard and into the selection, so Select All replaces what the
    // clipboard held.
    const QImage picture = m_dcLogo.Surface() ? m_dcLogo.Surface()->copy(0, 0, all.Width(), all.Height()) : QImage();
    Ui().SetClipboardBitmap(picture);
    ChangeTool(std::make_unique<CSelectionTool>(all, picture, picture, false, true));
}

void CEmblazerView::OnClearAllPixels()
{
    CEmblazerDoc* doc = BeginWholeLogoEdit();
    if (!doc)
        return;
    // The whole logo, not only the part the window shows: a logo larger than its window is
    // cleared as one that fits.
    EraseRect(CRect(0, 0, doc->m_nWidth, doc->m_nHeight));
}

namespace {

// The common course of invert and the mirrors.
template <typename Operation>
void WholeLogoOperation(CEmblazerView& view, Operation operation)
{
    CEmblazerDoc* doc = view.GetDocument();
    if (!doc || !doc->GetBitmap())
        return;
    // Unlike BeginWholeLogoEdit, which starts the tool afresh, this leaves no tool selected. It
    // too comes before the undo copy, so that the copy holds whatever the tool commits.
    view.ChangeTool(toolNone);
    view.TakeWholeUndoCopy();
    ++view.m_nUndoCount;
    Ui().BeginWaitCursor();
    operation(*doc, doc->m_nWidth, doc->m_nHeight);
    view.Sender().m_bPrinterLogoCurrent = FALSE;
    // Dots changed: closing without saving must ask.
    doc->SetModifiedFlag();
    Ui().EndWaitCursor();
    QCursor::setPos(QCursor::pos());
}

} // namespace

void CEmblazerView::OnInvertPixels()
{
    WholeLogoOperation(*this, [](CEmblazerDoc& doc, int w, int h) { doc.InvertPixels(w, h); });
}

void CEmblazerView::OnFlipHorizontal()
{
    WholeLogoOperation(*this, [](CEmblazerDoc& doc, int w, int h) { doc.MirrorPixels(w, h); });
}

void CEmblazerView::OnFlipVertical()
{
    WholeLogoOperation(*this, [](CEmblazerDoc& doc, int w, int h) { doc.MirrorPixelsVertical(w, h); });
}

// The logo as it is on its surface, for the black-and-white dialog to preview.
static QImage LogoPicture(CDC& logo, int width, int height)
{
    // QImage::copy duplicates the dots, so nothing done to the result reaches the logo. Without a
    // surface the result is a null image.
    const QImage* surface = logo.Surface();
    return surface ? surface->copy(0, 0, width, height) : QImage();
}

void CEmblazerView::OnToBlackWhite()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap() || doc->m_bMonochrome)
        return;
    // The dialog works on a copy of the logo; the document is converted further down, after OK.
    CBlackWhiteDlg dialog(this, LogoPicture(m_dcLogo, doc->m_nWidth, doc->m_nHeight),
                          pictureimport::ConversionDefaults(m_nBWThreshold));
    if (dialog.DoModal() != IDOK)
        return;
    // Taken after the dialog, so that Cancel leaves the undo copy of the previous edit in place.
    TakeWholeUndoCopy();
    ++m_nUndoCount;
    Ui().BeginWaitCursor();
    doc->ConvertToBlackWhite(doc->m_nWidth, doc->m_nHeight, dialog.m_settings.bw);
    m_sender.m_bPrinterLogoCurrent = FALSE;
    doc->SetModifiedFlag();
    Ui().EndWaitCursor();
    QCursor::setPos(QCursor::pos());
}

void CEmblazerView::OnReverseImage()
{
    m_bReverseImage = !m_bReverseImage;
    // The dots stay the same but the data made from them differs, so the logo must count as not
    // yet sent.
    m_sender.m_bPrinterLogoCurrent = FALSE;
    ShowSendOptions();
}

void CEmblazerView::OnReverseRow()
{
    m_bReverseRow = !m_bReverseRow;
    m_sender.m_bPrinterLogoCurrent = FALSE;
    ShowSendOptions();
}

void CEmblazerView::OnReverseColor()
{
    m_bReverseColor = !m_bReverseColor;
    m_sender.m_bPrinterLogoCurrent = FALSE;
    ShowSendOptions();
}

void CEmblazerView::OnFrameOption(BOOL& option)
{
    // Worked out before the flags are cleared, because option refers to one of them. Choosing Bold
    // while Thin is set gives TRUE, so Thin goes off and Bold on; choosing Bold again gives FALSE
    // and leaves no frame.
    const BOOL set = !option;
    m_bThinFrame = m_bBoldFrame = m_bDoubleFrame = FALSE;
    option = set;
    m_sender.m_bPrinterLogoCurrent = FALSE;
    ShowSendOptions();
}

SendOptions CEmblazerView::GetSendOptions() const
{
    // The values are matched by position, and as they are all bool the compiler would not notice
    // two that are swapped. Comparing with FALSE makes real bools, since a BOOL inside braces
    // would be a narrowing conversion.
    return {m_bReverseImage != FALSE, m_bReverseRow != FALSE, m_bReverseColor != FALSE,
            m_bThinFrame != FALSE,    m_bBoldFrame != FALSE,  m_bDoubleFrame != FALSE};
}

// QColor::name writes the colour as #rrggbb, so QColor(0xE0, 0x6C, 0x00) gives "border: 2px solid
// #e06c00". The rule takes effect on a scroll area whose object name is logoView.
QString CEmblazerView::FrameStyle(const QColor& colour)
{
    // Only the scroll area itself (by its name), not its scroll bars or the logo.
    return QStringLiteral("QScrollArea#logoView { border: 2px solid %1; }").arg(colour.name());
}

QColor CEmblazerView::SendOptionsFrameColor()
{
    return QColor(0xE0, 0x6C, 0x00);
}

void CEmblazerView::ShowSendOptions()
{
    const SendOptions options = GetSendOptions();
    if (QScrollArea* scroll = GetScrollArea())
        scroll->setStyleSheet(FrameStyle(options.Any() ? SendOptionsFrameColor() : QColor(0x80, 0x80, 0x80)));
    // The coloured border belongs to this view, but the pane belongs to the main window, so a view
    // that is not the active one must not write its options there.
    if (CMainFrame* frame = MainFrame(); frame && frame->GetActiveView() == this)
        frame->ShowSendOptions(DescribeSendOptions(options));
}

BOOL CEmblazerView::IsOnlyFrame(const BOOL& option) const
{
    // OnFrameOption leaves at most one flag set, but the flags are public members. If two were
    // set, the count would be 2 and no frame command would show a check mark.
    const int count = (m_bThinFrame ? 1 : 0) + (m_bBoldFrame ? 1 : 0) + (m_bDoubleFrame ? 1 : 0);
    return option && count == 1;
}

void CEmblazerView::OfferOpenedPicture()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->m_bOfferBlackWhite || !doc->GetBitmap())
        return;
    // Cleared before the dialog opens, so that neither Cancel nor a later call asks about the same
    // picture again.
    doc->m_bOfferBlackWhite = false;
    // LogoPicture reads m_dcLogo, which shows the document's bitmap once PrepareSurfaces has
    // selected it.
    if (!m_bSurfacesReady && !PrepareSurfaces())
        return;
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    CBlackWhiteDlg dialog(this, LogoPicture(m_dcLogo, w, h), pictureimport::ConversionDefaults(m_nBWThreshold));
    // Keeping colours makes sense as an answer just for a coloured picture; a monochrome one keeps
    // the dialog's usual text.
    if (!doc->m_bMonochrome)
        dialog.m_strCancelText = CString("Keep Colours");
    if (dialog.DoModal() != IDOK)
        return;
    // A picture that is already black and white and was accepted without inversion passes both
    // branches: no undo copy is taken and the document stays unmodified.
    if (!doc->m_bMonochrome)
    {
        // As To Black White: Undo gives the colour picture back.
        TakeWholeUndoCopy();
        ++m_nUndoCount;
        Ui().BeginWaitCursor();
        doc->ConvertToBlackWhite(w, h, dialog.m_settings.bw);
        m_sender.m_bPrinterLogoCurrent = FALSE;
        doc->SetModifiedFlag();
        Ui().EndWaitCursor();
    }
    else if (dialog.m_settings.bw.invert)
    {
        // A picture of black and white dots has only the inversion to take.
        TakeWholeUndoCopy();
        // Counted as in the branch above, so that Undo is enabled and can take the inversion back.
        ++m_nUndoCount;
        doc->InvertPixels(w, h);
        m_sender.m_bPrinterLogoCurrent = FALSE;
        doc->SetModifiedFlag();
    }
}
