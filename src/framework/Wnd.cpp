// SPDX-License-Identifier: Apache-2.0
#include "Wnd.h"

CWnd::CWnd() : m_token(std::make_shared<CallToken>(this))
{
}

CWnd::~CWnd()
{
    m_token->DetachWindow();
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lambda captures this copy and not the window pointer, since the window may be destroyed
    // before it runs.
    auto token = m_token;
    return gui::Post(token, [token, message, wParam, lParam] {
        if (CWnd* wnd = token->Window())
            wnd->WindowProc(message, wParam, lParam);
    }) ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto token = m_token;
    auto result = gui::CallFor<LRESULT>(token, [token, message, wParam, lParam]() -> LRESULT {
        CWnd* wnd = token->Window();
        return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
    });
    return result.value_or(0);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = m_handlers.find(message);
    return it == m_handlers.end() ? 0 : it->second(wParam, lParam);
}

QWidget* CWnd::GetParentWidget() const
{
    // Starts at this window itself and climbs until one has a widget.
    for (const CWnd* w = this; w; w = w->m_pParentWnd)
        if (QWidget* widget = w->GetWidget())
            return widget;
    return nullptr;
}

CString CWnd::GetWindowText() const
{
    return m_widget ? CString(m_widget->windowTitle()) : m_strTitle;
}

void CWnd::SetWindowText(const CString& text)
{
    // Kept without a widget too, so GetWindowText has an answer then.
    m_strTitle = text;
    if (m_widget)
        m_widget->setWindowTitle(text);
}

void CWnd::Invalidate(BOOL)
{
    if (m_widget)
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    if (m_widget)
        m_widget->repaint();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_widget)
        return FALSE;
    // Read before the change, because the previous visibility is what is returned.
    const bool wasVisible = m_widget->isVisible();
    if (nCmdShow == SW_HIDE)
        m_widget->hide();
    else if (nCmdShow == SW_SHOWMAXIMIZED)
        m_widget->showMaximized();
    else
        m_widget->show();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}
