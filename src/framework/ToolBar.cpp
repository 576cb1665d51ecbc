// SPDX-License-Identifier: Apache-2.0
#include "ToolBar.h"

#include <QEvent>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kSeparatorWidth = 8;

// Shows a button's prompt while the mouse is over it.
class PromptWatcher : public QObject {
public:
    PromptWatcher(QObject* parent, std::function<void(bool)> hover) : QObject(parent), m_hover(std::move(hover)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            m_hover(true);
        else if (event->type() == QEvent::Leave)
            m_hover(false);
        // False lets the event go on to the button, which still needs it for its raised look.
        return false;
    }

private:
    std::function<void(bool)> m_hover;
};

// From "Open a file\nOpen" the tip is "Open" and the prompt "Open a file". A text without a
// newline is all prompt and has an empty tip.
CString PromptPart(const CString& text, bool tip)
{
    const QString s = text.ToQString();
    const qsizetype nl = s.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return tip ? CString() : text;
    return CString(tip ? s.mid(nl + 1) : s.left(nl));
}

} // namespace

CToolBar::CToolBar() = default;

// m_bar is a QPointer, so it reads null here if the parent window has already destroyed the
// widget.
CToolBar::~CToolBar()
{
    // The widget belongs to its parent window; only a bar that never got one deletes it.
    if (m_bar && !m_bar->parent())
        delete m_bar.data();
}

BOOL CToolBar::Create(QWidget* parent, DWORD style, UINT id)
{
    if (m_bar)
        return FALSE;
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bar%1").arg(id));
    m_bar = bar;
    m_nID = id;
    m_dwStyle = style;
    SetWidget(bar);
    return TRUE;
}

QToolButton* CToolBar::NewButton(UINT id)
{
    auto* button = new QToolButton(m_bar);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(m_imageSize);
    button->setProperty("commandId", id);
    QObject::connect(button, &QToolButton::clicked, button, [this, button, id] {
        // The checked look follows the update handlers, not the click.
        button->setChecked(!button->isChecked());
        // The state is asked again at click time, as it may have changed since the last
        // UpdateButtons.
        if (m_pOwner && m_pOwner->QueryCommandState(id).m_bEnabled)
            m_pOwner->OnCmdMsg(id);
        // The command may have changed other commands' states too, so the whole bar is refreshed.
        UpdateButtons();
    });
    button->installEventFilter(new PromptWatcher(button, [this, id](bool inside) {
        if (!m_promptSink || !(m_dwStyle & CBRS_FLYBY))
            return;
        m_promptSink(inside && m_textSource ? PromptPart(m_textSource(id), false) : CString());
    }));
    button->show();
    return button;
}

BOOL CToolBar::SetButtons(const std::vector<UINT>& ids)
{
    if (!m_bar)
        return FALSE;
    for (Button& b : m_buttons)
        delete b.widget;
    m_buttons.clear();
    for (UINT id : ids)
        m_buttons.push_back({id, id == 0 ? TBBS_SEPARATOR : 0u, id == 0 ? nullptr : NewButton(id)});
    ApplyTexts();
    RecalcLayout();
    return TRUE;
}

BOOL CToolBar::SetPictures(const std::vector<QIcon>& pictures, QSize imageSize)
{
    if (!m_bar)
        return FALSE;
    m_imageSize = imageSize;
    size_t next = 0;
    for (Button& b : m_buttons)
    {
        if (!b.widget)
            continue;
        // With too few pictures the earlier buttons keep their new ones; surplus pictures are
        // ignored.
        if (next >= pictures.size())
            return FALSE;
        b.widget->setIconSize(imageSize);
        b.widget->setIcon(pictures[next++]);
    }
    RecalcLayout();
    return TRUE;
}

void CToolBar::SetTextSource(std::function<CString(UINT)> source)
{
    m_textSource = std::move(source);
    ApplyTexts();
}

void CToolBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style;
    ApplyTexts();
}

void CToolBar::ApplyTexts()
{
    for (Button& b : m_buttons)
        if (b.widget)
            b.widget->setToolTip((m_dwStyle & CBRS_TOOLTIPS) && m_textSource
                                     ? PromptPart(m_textSource(b.id), true).ToQString()
                                     : QString());
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].id : 0;
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].style : 0;
}

// Replaces the whole style but moves nothing: a changed wrap flag takes effect at the next
// RecalcLayout.
void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index >= 0 && index < GetCount())
        m_buttons[size_t(index)].style = style;
}

QToolButton* CToolBar::GetButton(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].widget : nullptr;
}

void CToolBar::RecalcLayout()
{
    if (!m_bar)
        return;
    // A 16 x 15 picture gives a 23 x 22 button. With borders of 1 and three buttons, the second
    // wrapped, they stand at (1,1), (24,1) and (1,23), and the bar becomes 48 x 46.
    const QSize button = m_imageSize + QSize(7, 7);
    int x = m_cxLeftBorder, y = m_cyTopBorder, right = x;
    for (Button& b : m_buttons)
    {
        if (b.widget)
        {
            b.widget->setGeometry(QRect(QPoint(x, y), button));
            x += button.width();
        }
        else if (x > m_cxLeftBorder)
            x += kSeparatorWidth;
        // Measured before a wrap resets x, so the widest row sets the bar's width.
        right = std::max(right, x);
        if (b.style & TBBS_WRAPPED)
        {
            x = m_cxLeftBorder;
            y += button.height();
        }
    }
    // Closes a last row that has no wrap flag; a wrap on the last entry has already added its
    // height.
    if (x > m_cxLeftBorder)
        y += button.height();
    m_bar->setFixedSize(right + m_cxRightBorder, y + m_cyBottomBorder);
}

int CToolBar::GetRowCount() const
{
    // Rows are counted as distinct button tops from the last layout: 1, 1 and 23 give 2. A row of
    // separators alone does not count.
    std::vector<int> tops;
    for (const Button& b : m_buttons)
        if (b.widget)
            tops.push_back(b.widget->y());
    std::sort(tops.begin(), tops.end());
    return int(std::unique(tops.begin(), tops.end()) - tops.begin());
}

void CToolBar::UpdateButtons()
{
    if (!m_pOwner)
        return;
    for (Button& b : m_buttons)
    {
        if (!b.widget)
            continue;
        const CCmdUI state = m_pOwner->QueryCommandState(b.id);
        b.widget->setEnabled(state.m_bEnabled);
        b.widget->setChecked(state.m_nCheck != 0);
    }
}
