// SPDX-License-Identifier: Apache-2.0
#pragma once
// Frame windows. A frame routes commands: active view (then its document), the frame itself, the
// main frame for a child frame, and the application last.

#include "Document.h"

class CFrameWnd : public CWnd {
public:
    ~CFrameWnd() override = default;

    virtual CView* GetActiveView() const { return m_pActiveView; }
    virtual void SetActiveView(CView* view) { m_pActiveView = view; }
    // Through GetActiveView, so that an MDI frame answers with its active child's document.
    virtual CDocument* GetActiveDocument() const
    {
        CView* view = GetActiveView();
        return view ? view->GetDocument() : nullptr;
    }
    // The frame one level up (the main frame of a child frame); null for the main frame.
    virtual CFrameWnd* GetParentFrameWnd() const { return nullptr; }

    // Closes the window and deletes the frame object.
    virtual void DestroyFrame() { delete this; }

    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdMsg(CCmdUI* pCmdUI) override;
    // Asks the routing chain for a command's state, as a menu or toolbar would before showing it.
    CCmdUI QueryCommandState(UINT id);

protected:
    CView* m_pActiveView = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
public:
    explicit CMDIChildWnd(CFrameWnd* mainFrame = nullptr) : m_pMainFrame(mainFrame) {}
    CFrameWnd* GetParentFrameWnd() const override { return m_pMainFrame; }

protected:
    CFrameWnd* m_pMainFrame;
};

class CMDIFrameWnd : public CFrameWnd {
public:
    // The active document frame, or null.
    virtual CMDIChildWnd* MDIGetActive() const { return m_pActiveChild; }
    virtual void SetActiveChild(CMDIChildWnd* child) { m_pActiveChild = child; }
    CView* GetActiveView() const override { return m_pActiveChild ? m_pActiveChild->GetActiveView() : nullptr; }

    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdMsg(CCmdUI* pCmdUI) override;

protected:
    CMDIChildWnd* m_pActiveChild = nullptr;
};
