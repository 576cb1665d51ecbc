// SPDX-License-Identifier: Apache-2.0
#pragma once
// Documents and views: a document holds data and knows its views; a view shows one document.

#include "CmdTarget.h"
#include "Object.h"
#include "Wnd.h"
#include <vector>

class CView;
class CDocTemplate;
class CFrameWnd;
class CDC;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    // The framework's steps; a program's document overrides them and calls the base.
    virtual BOOL OnNewDocument();
    // Opens the file for reading (failure: the framework's failed-to-open message), clears the
    // contents and the modified flag.
    virtual BOOL OnOpenDocument(const CString& path);
    virtual BOOL OnSaveDocument(const CString& path);
    // Save As when path is empty (standard save dialog), else a save to path.
    virtual BOOL DoSave(const CString& path, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();
    // Asks whether to save a modified document: TRUE to go on closing. Edits the views still
    // hold are brought into the document first, as before every save.
    virtual BOOL SaveModified();
    void CommitPendingEdits();

    // A program's document may count its changes here; it calls the base.
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    BOOL IsModified() const { return m_bModified; }
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& title);
    const CString& GetPathName() const { return m_strPathName; }
    // Called by OnOpenDocument when the file became a new document rather than being opened
    // (a file of another format converted on the way in): the document keeps no path, so that
    // Save asks for a name and never writes over that file. The title names it.
    void OpenAsUntitled(const CString& title);
    BOOL IsOpenedAsUntitled() const { return m_bOpenedAsUntitled; }
    virtual void SetPathName(const CString& path, BOOL bAddToMRU = TRUE);
    void ClearPathName() { m_strPathName.Empty(); }

    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }

    BOOL m_bAutoDelete = TRUE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    BOOL m_bOpenedAsUntitled = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* doc);
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    void SetParentFrame(CFrameWnd* frame) { m_pFrame = frame; }

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) { Invalidate(); }
    virtual void OnActivateView(BOOL /*bActivate*/) {}
    // Called once when the view's window goes away, before the view object is deleted.
    virtual void OnDestroy() {}
    // Something the view started still uses it and its document after OnDestroy (a worker that
    // did not end in bounds): the template deletes them once nothing does.
    virtual bool InUseAfterDestroy() const { return false; }
    // Brings edits the view still holds apart from the document (a shape, typed text) into it,
    // before the document is saved or asks to be.
    virtual void CommitPendingEdits() {}

    // The view is asked first for commands, then its document.
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdMsg(CCmdUI* pCmdUI) override;

protected:
    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};
