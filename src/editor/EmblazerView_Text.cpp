// SPDX-License-Identifier: Apache-2.0
// The text box of the text tool and its commit into the logo.

#include "EmblazerView.h"
#include "LogoCanvas.h"
#include "document/EmblazerDoc.h"

#include <QPlainTextEdit>
#include <algorithm>

QFont CEmblazerView::TextBoxFont() const
{
    // Every box shows the font last chosen, so that a box opened after Select Font types in it.
    QFont font = m_pTextFont ? m_pTextFont->m_font : gdi::QFontOf(m_logFont);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void CEmblazerView::OpenTextBox(const CRect& rect)
{
    delete m_pTextEdit;
    auto* edit = new QPlainTextEdit(m_pCanvas);
    edit->setObjectName(QStringLiteral("textBox104"));
    edit->setFrameShape(QFrame::NoFrame);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->document()->setDocumentMargin(0);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    edit->setFont(TextBoxFont());
    // Inside the dotted frame, which stays visible around the box.
    edit->setGeometry(rect.left + 1, rect.top + 1, std::max(1, rect.Width() - 2), std::max(1, rect.Height() - 2));
    edit->show();
    edit->setFocus();
    m_pTextEdit = edit;
    m_pCanvas->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CEmblazerView::CommitTextBox(const CRect& frame)
{
    if (!m_pTextEdit)
        return;
    m_pCanvas->setFocus();
    const CPoint scroll = GetScrollPosition();
    CRect onWindow = frame;
    onWindow.OffsetRect(-scroll.x, -scroll.y);
    // The frame is not part of the text: the picture under it is the logo's, which the tool no
    // longer frames.
    CommitWindowRect(onWindow, scroll);
    delete m_pTextEdit;
    m_pTextEdit = nullptr;
    m_toolEnv.LogoEdited();
    CRect dirty = frame;
    dirty.InflateRect(1, 1);
    m_toolEnv.Repaint(dirty);
}

void CEmblazerView::CommitWindowRect(const CRect& rect, CPoint scroll)
{
    if (rect.IsRectEmpty())
        return;
    // What the window shows there: the picture and the widgets over it (the text box), with the
    // text cursor hidden so that it leaves no dots.
    int cursorWidth = 1;
    if (m_pTextEdit)
    {
        cursorWidth = m_pTextEdit->cursorWidth();
        m_pTextEdit->setCursorWidth(0);
    }
    const QRect onCanvas(rect.left + scroll.x, rect.top + scroll.y, rect.Width(), rect.Height());
    const QImage shown = m_pCanvas->grab(onCanvas).toImage().scaled(onCanvas.size());
    if (m_pTextEdit)
        m_pTextEdit->setCursorWidth(cursorWidth);
    CBitmap picture;
    if (!picture.CreateFromImage(shown, false))
        return;
    CDC source;
    source.CreateCompatibleDC(&m_dcLogo);
    source.SelectObject(&picture);
    source.SetBkColor(RGB(255, 255, 255));
    m_dcLogo.BitBlt(onCanvas.left(), onCanvas.top(), onCanvas.width(), onCanvas.height(), &source, 0, 0, SRCCOPY);
}
