// SPDX-License-Identifier: Apache-2.0
#include "Frame.h"
#include "WinApp.h"

// Passes a command, or a question about its state, from handler to handler until one returns TRUE.
// The active view comes first and wider scopes follow; CMDIFrameWnd puts its active child's view
// and the child itself ahead of its own handlers. QueryCommandState sends a CCmdUI of its own down
// the update chain and returns what the handlers wrote into it.
BOOL CFrameWnd::OnCmdMsg(UINT id)
{
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(id))
            return TRUE;
    if (CWnd::OnCmdMsg(id))
        return TRUE;
    if (CFrameWnd* parent = GetParentFrameWnd())
        return parent->CWnd::OnCmdMsg(id);
    if (CWinApp* app = AfxGetApp())
        return app->OnCmdMsg(id);
    return FALSE;
}

BOOL CFrameWnd::OnUpdateCmdMsg(CCmdUI* pCmdUI)
{
    if (CView* view = GetActiveView())
        if (view->OnUpdateCmdMsg(pCmdUI))
            return TRUE;
    if (CWnd::OnUpdateCmdMsg(pCmdUI))
        return TRUE;
    // The CWnd:: call asks the parent's own handlers alone; the virtual one could go back down to
    // the active view.
    if (CFrameWnd* parent = GetParentFrameWnd())
        if (parent->CWnd::OnUpdateCmdMsg(pCmdUI))
            return TRUE;
    if (CWinApp* app = AfxGetApp())
        return app->OnUpdateCmdMsg(pCmdUI);
    return FALSE;
}

CCmdUI CFrameWnd::QueryCommandState(UINT id)
{
    CCmdUI state(id);
    if (!OnUpdateCmdMsg(&state))
        state.m_bEnabled = false; // no handler anywhere: disabled, as the framework does
    return state;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id)
{
    // The active child routes through its view and document, then back here.
    if (m_pActiveChild)
    {
        if (CView* view = m_pActiveChild->GetActiveView())
            if (view->OnCmdMsg(id))
                return TRUE;
        // Not the child's virtual OnCmdMsg, which would ask the view again and then this frame.
        if (m_pActiveChild->CWnd::OnCmdMsg(id))
            return TRUE;
    }
    if (CWnd::OnCmdMsg(id))
        return TRUE;
    if (CWinApp* app = AfxGetApp())
        return app->OnCmdMsg(id);
    return FALSE;
}

BOOL CMDIFrameWnd::OnUpdateCmdMsg(CCmdUI* pCmdUI)
{
    if (m_pActiveChild)
    {
        if (CView* view = m_pActiveChild->GetActiveView())
            if (view->OnUpdateCmdMsg(pCmdUI))
                return TRUE;
        if (m_pActiveChild->CWnd::OnUpdateCmdMsg(pCmdUI))
            return TRUE;
    }
    if (CWnd::OnUpdateCmdMsg(pCmdUI))
        return TRUE;
    if (CWinApp* app = AfxGetApp())
        return app->OnUpdateCmdMsg(pCmdUI);
    return FALSE;
}
