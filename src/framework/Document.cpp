// SPDX-License-Identifier: Apache-2.0
#include "Document.h"
#include "DocTemplate.h"
#include "Dialog.h"
#include "base/LocalFile.h"
#include "UserInterface.h"
#include "WinApp.h"

#include <QFile>
#include <QFileInfo>

// Carries a document through new, open, save and close, and links it with its views in both
// directions. DoFileSave picks between the known path and Save As; DoSave then pulls pending edits
// out of the views, calls OnSaveDocument and sets path and title only if that succeeded. Changes
// of title or modified state are reported to the template when there is one, and closing is handed
// to it. Each destructor undoes the link, so either side may go first.
CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Without this ~CView would later call RemoveView on a deleted document. SetDocument(nullptr)
    // leaves m_views alone, so the list can be walked directly.
    for (CView* view : m_views)
        view->SetDocument(nullptr);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& path)
{
    // Never a blocking open: a FIFO or a device named as a document is refused here.
    QFile file;
    // The file is opened only to prove that it can be read, and closes when this returns. On
    // failure the old contents stay, as DeleteContents comes later.
    if (!localfile::OpenForReading(file, path.ToQString()))
    {
        AfxMessageBox(CString::Formatted("Cannot open file %s.", path.GetString()), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const CString&)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::DoSave(const CString& path, BOOL)
{
    CommitPendingEdits();
    CString target = path;
    if (target.IsEmpty())
    {
        CFileDialog dlg(FALSE, CString(), m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        // Cancelling keeps path and title, but the pending edits are already in the document.
        if (dlg.DoModal() != IDOK)
            return FALSE;
        target = dlg.GetPathName();
    }
    if (!OnSaveDocument(target))
        return FALSE;
    SetPathName(target);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    const QFileInfo info(m_strPathName.ToQString());
    // An existing file that cannot be written goes to Save As; a missing one is saved again under
    // its old path.
    if (m_strPathName.IsEmpty() || (info.exists() && !info.isWritable()))
        return DoSave(CString());
    return DoSave(m_strPathName);
}

void CDocument::OnCloseDocument()
{
    // With a template the views, the frame and this document are deleted there.
    if (m_pDocTemplate)
    {
        m_pDocTemplate->CloseDocument(this);
        return;
    }
    for (CView* view : std::vector<CView*>(m_views))
        view->OnDestroy();
    DeleteContents();
}

BOOL CDocument::SaveModified()
{
    // Edits a view still holds count: a document with nothing else changed asks for them too.
    CommitPendingEdits();
    if (!IsModified())
        return TRUE;
    const CString name = m_strPathName.IsEmpty() ? m_strTitle : CString(QFileInfo(m_strPathName.ToQString()).fileName());
    const int answer = AfxMessageBox(CString::Formatted("Save changes to %s?", name.GetString()),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return FALSE;
    // A failed save or a cancelled file dialog gives FALSE too, which tells the caller not to go
    // on closing.
    if (answer == IDYES)
        return DoFileSave();
    return TRUE;
}

void CDocument::CommitPendingEdits()
{
    for (CView* view : std::vector<CView*>(m_views))
        view->CommitPendingEdits();
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    // Compared as truth values: going from 1 to 2 is no change, and the template is not told.
    const bool changed = (m_bModified != FALSE) != (bModified != FALSE);
    m_bModified = bModified;
    if (changed && m_pDocTemplate)
        m_pDocTemplate->OnDocumentStateChanged(this);
}

void CDocument::SetTitle(const CString& title)
{
    m_strTitle = title;
    if (m_pDocTemplate)
        m_pDocTemplate->OnDocumentStateChanged(this);
}

void CDocument::SetPathName(const CString& path, BOOL bAddToMRU)
{
    // Stored absolute, so that a later change of working directory does not alter which file Save
    // writes.
    m_strPathName = CString(QFileInfo(path.ToQString()).absoluteFilePath());
    SetTitle(CString(QFileInfo(path.ToQString()).fileName()));
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
}

void CDocument::OpenAsUntitled(const CString& title)
{
    m_strPathName.Empty();
    m_bOpenedAsUntitled = TRUE;
    SetTitle(title);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (CView* view : m_views)
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
}

void CDocument::AddView(CView* view)
{
    // A view listed twice would get each update twice.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    std::erase(m_views, view);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::SetDocument(CDocument* doc)
{
    m_pDocument = doc;
    if (doc)
        doc->AddView(this);
}

BOOL CView::OnCmdMsg(UINT id)
{
    if (CWnd::OnCmdMsg(id))
        return TRUE;
    // Reached only when the view has no handler, so a view's handler hides the document's for the
    // same identifier.
    return m_pDocument ? m_pDocument->OnCmdMsg(id) : FALSE;
}

BOOL CView::OnUpdateCmdMsg(CCmdUI* pCmdUI)
{
    if (CWnd::OnUpdateCmdMsg(pCmdUI))
        return TRUE;
    return m_pDocument ? m_pDocument->OnUpdateCmdMsg(pCmdUI) : FALSE;
}
