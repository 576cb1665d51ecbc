// SPDX-License-Identifier: Apache-2.0
#include "MainFrame.h"
#include "framework/KeyboardLocks.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

using namespace cmd;

namespace {

// The lock indicators: a pane that shows its text while the lock is on, blank while it is off.
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;

// The order matters: UpdateLockIndicators pairs entry i with the i-th of its caps, num and scroll
// states, so a new or moved entry needs the same change there.
const struct {
    UINT id;
    const char* text;
} kLockPanes[] = {{ID_INDICATOR_CAPS, "CAP"}, {ID_INDICATOR_NUM, "NUM"}, {ID_INDICATOR_SCRL, "SCRL"}};

// The panes that show the active logo's values, with their string for no open logo.
const std::pair<UINT, UINT> kDocumentPanes[] = {
    {ID_INDICATOR_PRINTER, ids::IDS_PRINTER_SELECTED}, {ID_INDICATOR_PORT, ids::IDS_COM_PORT_SELECTED},
    {ID_INDICATOR_POSITION, 6565}, {ID_INDICATOR_SIZE, 6566}, {ID_INDICATOR_TOOL, 6567}};

// The bar is the label's parent and so owns it. Permanent widgets sit at the right end in the
// order they are added, and temporary status messages do not cover them.
QLabel* NewPane(QStatusBar* bar, const QString& text)
{
    auto* label = new QLabel(text, bar);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(label);
    return label;
}

} // namespace

// Builds the message pane, the document panes, the options pane and the lock panes, in that order
// from left to right. The other methods find a pane by its id in m_panes, so a pane not entered
// here is silently skipped by them.
BOOL CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new QStatusBar(GetMainWindow());
    m_wndStatusBar->setSizeGripEnabled(true);
    m_messagePane = new QLabel(m_wndStatusBar);
    // The stretch of 1 gives the message all the width that the panes leave over.
    m_wndStatusBar->addWidget(m_messagePane, 1);
    for (const auto& [id, textId] : kDocumentPanes)
        m_panes.push_back({id, NewPane(m_wndStatusBar, LoadStringResource(textId).ToQString())});
    QLabel* options = NewPane(m_wndStatusBar, QString());
    // Hidden until ShowSendOptions gets a text, but added now so that it keeps its place before
    // the lock panes.
    options->hide();
    m_panes.push_back({ID_INDICATOR_OPTIONS, options});
    for (const auto& lock : kLockPanes)
    {
        QLabel* label = NewPane(m_wndStatusBar, QString());
        // As wide as its text whether the lock is on or off, so the panes do not jump.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(lock.text)) +
                             2 * label->frameWidth() + 8);
        label->setAlignment(Qt::AlignCenter);
        m_panes.push_back({lock.id, label});
    }
    GetMainWindow()->setStatusBar(m_wndStatusBar);
    SetMessageText(LoadStringResource(ids::IDS_IDLE_MESSAGE));
    // The lock panes were created blank, so locks that are already on must be put in here.
    UpdateLockIndicators();
    return TRUE;
}

// Shows the state at the moment of the call; nothing here follows later key presses, so it must be
// called again after a change.
void CMainFrame::UpdateLockIndicators()
{
    const KeyboardLocks locks = QueryKeyboardLocks();
    const bool on[] = {locks.caps, locks.num, locks.scroll};
    for (size_t i = 0; i < std::size(kLockPanes); ++i)
        for (const Pane& pane : m_panes)
            if (pane.id == kLockPanes[i].id)
                pane.label->setText(on[i] ? QString::fromLatin1(kLockPanes[i].text) : QString());
}

// Puts the text in the pane and fixes its width to numerator / denominator of the measured text
// width plus the frame. The denominator must not be 0, and an id without a pane changes nothing.
void CMainFrame::ShowPane(UINT id, const CString& text, int numerator, int denominator)
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
        {
            // Measured in the frame's drawing font, which is a third larger than the status bar's
            // own, then scaled: the pane ends up about as wide as its text.
            QFont font = GetMainWindow() ? GetMainWindow()->font() : QApplication::font();
            // A font whose size was set in pixels reports a point size of -1, so its pixel size is
            // scaled instead.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 4 / 3);
            else
                font.setPixelSize(font.pixelSize() * 4 / 3);
            const int textWidth = QFontMetrics(font).horizontalAdvance(text.ToQString());
            const int frame = 2 * pane.label->frameWidth() + 2 * pane.label->margin();
            pane.label->setText(text.ToQString());
            // Never narrower than the text itself in the pane's font: a cut text says nothing.
            const int needed = QFontMetrics(pane.label->font()).horizontalAdvance(text.ToQString()) + frame + 4;
            // Multiplied before dividing, since 3 / 4 alone is 0 in integers. With a measured
            // width of 120, a frame of 2 and 3/4 this gives 92; if the pane's own font needs 90,
            // needed is 96 and wins.
            pane.label->setFixedWidth(std::max(textWidth * numerator / denominator + frame, needed));
            return;
        }
}

// An empty text hides the pane altogether, so it leaves no empty frame between its neighbours.
void CMainFrame::ShowSendOptions(const CString& text)
{
    for (const Pane& pane : m_panes)
        if (pane.id == ID_INDICATOR_OPTIONS)
        {
            pane.label->setText(text.ToQString());
            pane.label->setVisible(!text.IsEmpty());
        }
}

// Takes the document panes back to the strings CreateStatusBar gave them and hides the send
// options.
void CMainFrame::ResetDocumentPanes()
{
    ShowSendOptions(CString());
    for (const auto& [id, textId] : kDocumentPanes)
        for (const Pane& pane : m_panes)
            if (pane.id == id)
            {
                // As at the start: the text at its natural width.
                pane.label->setText(LoadStringResource(textId).ToQString());
                // ShowPane's setFixedWidth set both the minimum and the maximum, so both must be
                // lifted before the layout can size the label by its text again.
                pane.label->setMinimumWidth(0);
                pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
            }
}

// Coordinates come in counted from 0 and are shown from 1, with at least three digits: (0, 41)
// reads "X:001, Y:042".
void CMainFrame::ShowPosition(int x, int y)
{
    ShowPane(ID_INDICATOR_POSITION, LoadStringResource(ids::IDS_POSITION) + CString::Formatted("X:%.3d, Y:%.3d", x + 1, y + 1), 3, 4);
}

// Sizes are shown as they are, without the 1 that ShowPosition adds, with at least two digits: 8
// reads "08".
void CMainFrame::ShowSize(int width, int height)
{
    ShowPane(ID_INDICATOR_SIZE, LoadStringResource(ids::IDS_SIZE) + CString::Formatted("X:%.2d, Y:%.2d", width, height), 3, 4);
}

void CMainFrame::ShowTool(const CString& name)
{
    ShowPane(ID_INDICATOR_TOOL, LoadStringResource(ids::IDS_TOOL_SELECTED) + name, 3, 4);
}

// With the font enlarged by 4/3, a share of 4/5 leaves about a fifteenth more than the text's
// width, where 3/4 just cancels the enlargement.
void CMainFrame::ShowPrinter(const CString& text)
{
    ShowPane(ID_INDICATOR_PRINTER, text, 4, 5);
}

void CMainFrame::ShowComPort(const CString& text)
{
    ShowPane(ID_INDICATOR_PORT, text, 4, 5);
}

void CMainFrame::SetMessageText(const CString& text)
{
    if (m_messagePane)
        m_messagePane->setText(text.ToQString());
}

CString CMainFrame::GetMessageText() const
{
    return m_messagePane ? CString(m_messagePane->text()) : CString();
}

// An unknown id gives the same empty string as a blank pane, such as that of a lock that is off.
CString CMainFrame::GetPaneText(UINT id) const
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
            return CString(pane.label->text());
    return CString();
}

// Asks for the label's own hidden state, not isVisible, which would also be false while the main
// window is not on screen.
bool CMainFrame::IsPaneShown(UINT id) const
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
            return !pane.label->isHidden();
    return false;
}

int CMainFrame::GetPaneWidth(UINT id) const
{
    for (const Pane& pane : m_panes)
        if (pane.id == id)
            return pane.label->width();
    return 0;
}

