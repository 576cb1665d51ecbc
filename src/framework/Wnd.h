// SPDX-License-Identifier: Apache-2.0
#pragma once
// A window: command target, message handlers by number, and an optional Qt widget that shows it.
//
// PostMessage queues a message for the user-interface thread from any thread. SendMessage runs the
// handler and waits for it, also from a worker thread; it returns 0 at once when the window is gone
// or its pending calls were aborted (AbortPendingCalls), so a worker never waits for a dead window.

#include "CmdTarget.h"
#include "GuiThread.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class CWnd : public CCmdTarget {
public:
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return const_cast<CWnd*>(this); }
    QWidget* GetWidget() const { return m_widget.data(); }
    void SetWidget(QWidget* widget) { m_widget = widget; } // not owned

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Dispatches to the handler registered for the message; 0 when none.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Releases every thread waiting on this window and refuses later cross-thread calls.
    void AbortPendingCalls() { m_token->Abort(); }
    const std::shared_ptr<CallToken>& GetCallToken() const { return m_token; }

    // The window that owns this one, as a parent chain for message boxes and dialogs.
    CWnd* GetParent() const { return m_pParentWnd; }
    void SetParent(CWnd* parent) { m_pParentWnd = parent; }
    QWidget* GetParentWidget() const;

    CString GetWindowText() const;
    void SetWindowText(const CString& text);
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;

protected:
    void OnMessage(UINT message, MessageHandler handler) { m_handlers[message] = std::move(handler); }

    CWnd* m_pParentWnd = nullptr;

private:
    std::map<UINT, MessageHandler> m_handlers;
    std::shared_ptr<CallToken> m_token;
    QPointer<QWidget> m_widget;
    CString m_strTitle;
};

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
