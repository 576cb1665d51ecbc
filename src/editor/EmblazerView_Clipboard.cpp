// SPDX-License-Identifier: Apache-2.0
// The clipboard in the platform's picture form: selections copied out, pictures pasted in (from
// this program or any other), Paste with its frame and Paste Special at a position.

#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "ToolId.h"
#include "dialogs/BlackWhiteDlg.h"
#include "dialogs/PastePositionDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "tools/SelectionTool.h"

#include <QPainter>
#include <algorithm>

// Moves pictures between the logo surface and the platform's clipboard. A picture coming in goes
// through ClipboardPicture, which turns it into a surface of the logo's kind; Paste then holds it
// in a selection tool above the logo, while Paste Special draws it straight into m_dcLogo. Both
// end the current tool before they read the clipboard. Cut and Copy share one path, which reads
// the held selection and finishes with no tool.
void CEmblazerView::RegisterClipboardCommands()
{
    using namespace cmd;
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnUpdateCommand(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(m_nUndoCount != 0 && !m_bZoomed); });
    // Tests just the tool number; SelectionToClipboard checks for itself that a selection object
    // exists, and does nothing without one.
    auto selectionHeld = [this](CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->m_nTool == toolSelection); };
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdateCommand(ID_EDIT_CUT, selectionHeld);
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateCommand(ID_EDIT_COPY, selectionHeld);
    auto canPaste = [this](CCmdUI* ui) { ui->Enable(CanPaste()); };
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnUpdateCommand(ID_EDIT_PASTE, canPaste);
    OnCommand(ID_EDIT_PASTE_SPECIAL, [this] { OnEditPasteSpecial(); });
    OnUpdateCommand(ID_EDIT_PASTE_SPECIAL, canPaste);
}

BOOL CEmblazerView::CanPaste()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !doc->GetBitmap() || m_bZoomed)
        return FALSE;
    const int tool = doc->m_nTool;
    if (tool == toolSelection || tool == toolTextBox || tool == toolText)
        return FALSE;
    return Ui().IsClipboardBitmapAvailable();
}

void CEmblazerView::CopyRectToClipboard(const CRect& rect)
{
    // Normalizing lets a frame dragged from bottom right to top left work: (30, 20, 10, 5) becomes
    // (10, 5, 30, 20), a picture of 20 x 15 dots. An empty frame leaves the clipboard as it was.
    CRect r = rect;
    r.NormalizeRect();
    CBitmap area;
    if (r.IsRectEmpty() || !area.CreateCompatibleBitmap(&m_dcLogo, r.Width(), r.Height()))
        return;
    CDC dc;
    dc.CreateCompatibleDC(&m_dcLogo);
    dc.SelectObject(&area);
    dc.BitBlt(0, 0, r.Width(), r.Height(), &m_dcLogo, r.left, r.top, SRCCOPY);
    Ui().SetClipboardBitmap(*area.GetImage());
}

BOOL CEmblazerView::ClipboardPicture(CBitmap& picture, bool fit, bool* fitted)
{
    // Set before the first return, so the caller reads a defined value on failure too.
    if (fitted)
        *fitted = false;
    QImage image = Ui().GetClipboardBitmap();
    if (image.isNull())
        return FALSE;
    if (image.hasAlphaChannel())
    {
        // What shows through a transparent dot is the white paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        // A new QImage holds undefined dots, so it needs the fill before anything with
        // transparency is drawn on it.
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        // Ended before the assignment, because QImage copies all its dots instead of sharing them
        // while a painter is active on it.
        painter.end();
        image = flat;
    }
    if (m_dcLogo.IsMonochrome() && !blackwhite::IsBlackAndWhite(image))
    {
        // The dialog starts from what the copy onto black-and-white dots gives by itself.
        const CSize logo = m_dcLogo.GetSurfaceSize();
        CBlackWhiteDlg dialog(this, image, pictureimport::PasteDefaults(),
                              fit ? QSize(int(logo.cx), int(logo.cy)) : QSize());
        if (dialog.DoModal() != IDOK)
            return FALSE;
        // A default QSize is invalid, so when no fit was offered the isValid test below keeps
        // fitted false, whatever placement the settings hold.
        const QSize target = dialog.IsFitOffered() ? QSize(int(logo.cx), int(logo.cy)) : QSize();
        image = pictureimport::Convert(image, dialog.m_settings, target);
        if (fitted)
            *fitted = dialog.m_settings.placement != 0 && target.isValid();
    }
    CBitmap colour;
    if (!colour.CreateFromImage(image, false))
        return FALSE;
    // On a coloured logo the picture keeps its colours, and the bitmap is handed over to the
    // caller's object.
    if (!m_dcLogo.IsMonochrome())
    {
        picture.Attach(colour.Detach());
        return TRUE;
    }
    if (!picture.CreateCompatibleBitmap(&m_dcLogo, image.width(), image.height()))
        return FALSE;
    CDC from, to;
    from.CreateCompatibleDC(nullptr);
    from.SelectObject(&colour);
    // Copying from colour to monochrome turns dots of the source's background colour white and the
    // others black. With white as background, even RGB(254, 254, 254) ends up black.
    from.SetBkColor(RGB(255, 255, 255));
    to.CreateCompatibleDC(&m_dcLogo);
    to.SelectObject(&picture);
    to.BitBlt(0, 0, image.width(), image.height(), &from, 0, 0, SRCCOPY);
    return TRUE;
}

// Draws at once, with no frame to move and no offer to fit. Marking the document modified and the
// printer's logo out of date is left to the caller.
void CEmblazerView::PasteClipboardInto(int x, int y)
{
    CBitmap picture;
    if (!ClipboardPicture(picture))
        return;
    const CSize logo = m_dcLogo.GetSurfaceSize();
    CSize size = picture.GetSize();
    // Cuts off what would pass the right edge: on a logo 100 dots wide, a picture of 80 at x = 50
    // would reach 130, so 50 columns are drawn. The height is cut the same way.
    if (x + size.cx > logo.cx)
        size.cx = logo.cx - x;
    if (y + size.cy > logo.cy)
        size.cy = logo.cy - y;
    CDC source;
    source.CreateCompatibleDC(&m_dcLogo);
    source.SelectObject(&picture);
    m_dcLogo.BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCCOPY);
}

void CEmblazerView::EraseRect(const CRect& rect)
{
    // Whitens the surface first, so that the repaint shows the new dots. The modified flag is left
    // to the callers.
    m_dcLogo.FillSolidRect(rect, RGB(255, 255, 255));
    CRect r = rect;
    m_toolEnv.Repaint(r);
}

BOOL CEmblazerView::ShowPastedImage()
{
    CEmblazerDoc* doc = GetDocument();
    CBitmap picture;
    // The clipboard's picture before any conversion; the selection tool receives it along with the
    // converted one.
    const QImage offered = Ui().GetClipboardBitmap();
    bool fitted = false;
    if (!doc || !ClipboardPicture(picture, true, &fitted))
        return FALSE;
    CSize size = picture.GetSize();
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    if (size.cx > w || size.cy > h)
    {
        if (Ui().MessageBox(this, LoadStringResource(ids::IDS_CLIPBOARD_TOO_LARGE), LoadStringResource(ids::IDS_APP_TITLE),
                     MB_YESNO | MB_ICONWARNING) != IDYES)
            return FALSE;
        // After Yes the top-left part is kept: a picture of 300 x 80 on a logo of 200 x 100 is
        // held as 200 x 80.
        size.cx = std::min(size.cx, w);
        size.cy = std::min(size.cy, h);
    }
    const CPoint scroll = GetScrollPosition();
    // A picture fitted into the logo's size is held over the whole logo.
    const CPoint at = fitted ? CPoint(0, 0) : CPoint(scroll.x + 1, scroll.y + 1);
    // Right and bottom are exclusive. With the scroll position at (40, 0), a picture of 20 x 10
    // not fitted to the logo gets the frame (41, 1, 61, 11), which starts inside the visible area.
    const CRect frame(at.x, at.y, at.x + size.cx, at.y + size.cy);
    // Held in its frame at once, shown over the logo until it is placed.
    ChangeTool(std::make_unique<CSelectionTool>(frame, picture.GetImage()->copy(0, 0, size.cx, size.cy), offered,
                                                true, false));
    return TRUE;
}

void CEmblazerView::OnEditPaste()
{
    // The old tool must finish first, since it may still commit dots of its own and the pasted
    // picture becomes the new tool.
    EndCurrentTool();
    ShowPastedImage();
}

void CEmblazerView::OnEditPasteSpecial()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    EndCurrentTool();
    UINT x = UINT(doc->m_nWidth), y = UINT(doc->m_nHeight);
    CPastePositionDlg dialog(this);
    // x and y go in as the logo's size, and after OK they hold the position to paste at.
    dialog.SetLimits(&x, &y);
    if (dialog.DoModal() != IDOK)
        return;
    doc->SetModifiedFlag();
    PasteClipboardInto(int(x), int(y));
    m_sender.m_bPrinterLogoCurrent = FALSE;
    ChangeTool(toolNone, "None");
    doc->UpdateAllViews(nullptr);
}

void CEmblazerView::OnEditCut()
{
    SelectionToClipboard(true);
}

void CEmblazerView::OnEditCopy()
{
    SelectionToClipboard(false);
}

void CEmblazerView::SelectionToClipboard(bool cut)
{
    CEmblazerDoc* doc = GetDocument();
    CSelectionTool* selection = GetSelection();
    if (!doc || !selection)
        return;
    // Refused before the clipboard, the logo or the selection has been touched.
    if (!doc->m_bMonochrome)
    {
        Ui().MessageBox(this, LoadStringResource(ids::IDS_COLOURED_LOGO), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return;
    }
    const CRect rect = selection->Rect();
    // A pasted picture not yet placed is not in the logo: it goes to the clipboard as it is, and
    // the dots under its frame stay.
    const bool fromLogo = !selection->IsPasted();
    if (fromLogo)
        CopyRectToClipboard(rect);
    else
        Ui().SetClipboardBitmap(selection->Picture());
    // Erasing comes after the copy; the other way round, the clipboard would receive white dots.
    if (cut && fromLogo)
        EraseRect(rect);
    selection->Release(m_toolEnv);
    // Copying, or cutting a pasted picture that was not yet placed, changes no dot of the logo, so
    // the document is not marked.
    if (cut && fromLogo)
    {
        doc->SetModifiedFlag();
        m_sender.m_bPrinterLogoCurrent = FALSE;
    }
    // With the tool number no longer toolSelection, Cut and Copy are disabled again.
    ChangeTool(toolNone, "None");
}
