// SPDX-License-Identifier: Apache-2.0
#include "DocTemplate.h"
#include "Frame.h"
#include "WinApp.h"

#include <QFileInfo>
#include <QTimer>

// Builds a document, its view and its frame together, records them as one entry and takes them
// apart again in a fixed order. OpenDocumentFile registers the entry before loading, and a failed
// load goes through the same Discard as a normal close. Discard deletes at once, or moves an entry
// whose view is still in use to a kept list that a timer empties later. m_entries and m_documents
// list the same documents and must change together.
CDocTemplate::CDocTemplate(UINT nIDResource, const CString& docString, DocumentFactory makeDocument, ViewFactory makeView)
    : m_nIDResource(nIDResource), m_docStrings(docString.ToQString().split(QLatin1Char('\n'))),
      m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView))
{
}

CDocTemplate::~CDocTemplate()
{
    CloseAllDocuments();
    // What is still in use at the end is left to its user: deleting it would pull it away.
    DeleteUnused();
}

CString CDocTemplate::GetDocString(DocStringIndex index) const
{
    return int(index) < m_docStrings.size() ? CString(m_docStrings[int(index)]) : CString();
}

CDocTemplate::Entry* CDocTemplate::Find(CDocument* doc)
{
    for (auto& e : m_entries)
        if (e.doc == doc)
            return &e;
    return nullptr;
}

CFrameWnd* CDocTemplate::GetFrameOf(CDocument* doc) const
{
    for (const auto& e : m_entries)
        if (e.doc == doc)
            return e.frame;
    return nullptr;
}

CDocument* CDocTemplate::FindDocument(const CString& path) const
{
    // Both sides are made absolute, so a relative path finds a document opened by its full path.
    // Documents without a path never match.
    const QString full = QFileInfo(path.ToQString()).absoluteFilePath();
    for (CDocument* doc : m_documents)
        if (!doc->GetPathName().IsEmpty() && QFileInfo(doc->GetPathName().ToQString()).absoluteFilePath() == full)
            return doc;
    return nullptr;
}

// Callers take the entry out of m_entries and m_documents first. The document is deleted after its
// view, because the view's destructor still calls RemoveView on it.
void CDocTemplate::Discard(Entry entry)
{
    bool inUse = false;
    if (entry.view)
    {
        // OnDestroy comes before the question, since it is the view's chance to end its work.
        entry.view->OnDestroy();
        inUse = entry.view->InUseAfterDestroy();
        if (!inUse)
            delete entry.view;
    }
    if (entry.frame)
    {
        if (m_onDestroyFrame)
            m_onDestroyFrame(entry.doc);
        entry.frame->DestroyFrame();
    }
    if (inUse)
    {
        // The window goes now; the view and its document stay, shown nowhere, until their user
        // lets go of them.
        if (QWidget* widget = entry.view->GetWidget())
            widget->hide();
        entry.view->SetParentFrame(nullptr);
        entry.frame = nullptr;
        m_kept.push_back(entry);
        if (!m_pKeptTimer)
        {
            m_pKeptTimer = std::make_unique<QTimer>();
            m_pKeptTimer->setInterval(100);
            QObject::connect(m_pKeptTimer.get(), &QTimer::timeout, [this] { DeleteUnused(); });
        }
        // Runs every 100 ms until DeleteUnused finds the list empty and stops it.
        m_pKeptTimer->start();
        return;
    }
    entry.doc->DeleteContents();
    delete entry.doc;
}

void CDocTemplate::DeleteUnused()
{
    std::vector<Entry> unused;
    std::erase_if(m_kept, [&](const Entry& e) {
        if (e.view->InUseAfterDestroy())
            return false;
        unused.push_back(e);
        return true;
    });
    // Deleting waits until m_kept is whole again, as destructors and DeleteContents run the views'
    // and documents' own code.
    for (const Entry& e : unused)
    {
        delete e.view;
        e.doc->DeleteContents();
        delete e.doc;
    }
    if (m_kept.empty() && m_pKeptTimer)
        m_pKeptTimer->stop();
}

size_t CDocTemplate::KeptCount() const
{
    return m_kept.size();
}

CDocument* CDocTemplate::OpenDocumentFile(const CString& path, BOOL bMakeVisible)
{
    if (!path.IsEmpty())
        if (CDocument* open = FindDocument(path))
        {
            if (m_onActivateDocument)
                m_onActivateDocument(open);
            return open;
        }

    Entry entry;
    entry.doc = m_makeDocument();
    if (!entry.doc)
        return nullptr;
    entry.doc->SetDocTemplate(this);
    entry.view = m_makeView ? m_makeView() : nullptr;
    if (entry.view)
        entry.view->SetDocument(entry.doc);
    entry.frame = m_makeFrame ? m_makeFrame(entry.doc, entry.view) : nullptr;
    if (entry.view)
        entry.view->SetParentFrame(entry.frame);
    // Registered before loading, so that GetFrameOf already answers for state changes reported
    // during the load.
    m_entries.push_back(entry);
    m_documents.push_back(entry.doc);

    BOOL ok;
    if (path.IsEmpty())
    {
        // The number is used up only on success: after two new documents the next is tried as 3,
        // and if that fails 3 is tried again.
        entry.doc->SetTitle(GetDocString(docName) + CString::Formatted("%d", m_nUntitledCount + 1));
        ok = entry.doc->OnNewDocument();
        if (ok)
            ++m_nUntitledCount;
    }
    else
    {
        ok = entry.doc->OnOpenDocument(path);
        if (ok)
        {
            // A file opened as untitled sets no path on the document, but is still listed as
            // recent.
            if (!entry.doc->IsOpenedAsUntitled())
                entry.doc->SetPathName(path);
            else if (CWinApp* app = AfxGetApp())
                app->AddToRecentFileList(CString(QFileInfo(path.ToQString()).absoluteFilePath()));
            entry.doc->SetModifiedFlag(FALSE);
        }
    }
    if (!ok)
    {
        std::erase_if(m_entries, [&](const Entry& e) { return e.doc == entry.doc; });
        std::erase(m_documents, entry.doc);
        Discard(entry);
        return nullptr;
    }
    if (entry.view)
        entry.view->OnInitialUpdate();
    if (bMakeVisible && m_onShowDocument)
        m_onShowDocument(entry.doc);
    return entry.doc;
}

void CDocTemplate::CloseDocument(CDocument* doc)
{
    Entry* found = Find(doc);
    if (!found)
        return;
    // Copied because the erase below invalidates found. With the entry gone first, a nested close
    // of the same document finds nothing and returns.
    Entry entry = *found;
    std::erase_if(m_entries, [&](const Entry& e) { return e.doc == doc; });
    std::erase(m_documents, doc);
    Discard(entry);
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_entries.empty())
        CloseDocument(m_entries.back().doc);
}

BOOL CDocTemplate::SaveAllModified()
{
    // A copy is walked, since saving runs dialogs and overrides that could change the list. The
    // first refusal stops the loop; documents already saved stay saved.
    for (CDocument* doc : std::vector<CDocument*>(m_documents))
        if (!doc->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    CloseDocument(doc);
}

void CDocTemplate::OnDocumentStateChanged(CDocument* doc)
{
    if (m_onDocumentStateChanged)
        m_onDocumentStateChanged(doc);
}
