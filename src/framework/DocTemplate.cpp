/*
 * Creates a document with its view and frame, holds the three as one entry and takes them down in
 * a fixed order. OpenDocumentFile links and registers them before it loads, so a failed load has
 * to undo both. Closing goes through CloseDocument, which unregisters the entry before Discard
 * deletes anything. m_entries and m_documents list the same documents and must change together.
 */
#include "DocTemplate.h"
#include "Frame.h"
#include "WinApp.h"

#include <QFileInfo>

CDocTemplate::CDocTemplate(UINT nIDResource, const CString& docString, DocumentFactory makeDocument, ViewFactory makeView)
    : m_nIDResource(nIDResource), m_docStrings(docString.ToQString().split(QLatin1Char('\n'))),
      m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView))
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents hold a raw pointer to this template, so they have to go before it does.
    CloseAllDocuments();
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
    // Both paths are made absolute, so a relative one finds a document opened by its full path.
    // Links are not resolved: two names of one file count as two documents.
    const QString full = QFileInfo(path.ToQString()).absoluteFilePath();
    for (CDocument* doc : m_documents)
        if (!doc->GetPathName().IsEmpty() && QFileInfo(doc->GetPathName().ToQString()).absoluteFilePath() == full)
            return doc;
    return nullptr;
}

// The view goes before the document because its destructor still calls RemoveView on it. The frame
// callback also gets a document that is still alive.
void CDocTemplate::Discard(Entry entry)
{
    if (entry.view)
    {
        entry.view->OnDestroy();
        delete entry.view;
    }
    if (entry.frame)
    {
        if (m_onDestroyFrame)
            m_onDestroyFrame(entry.doc);
        entry.frame->DestroyFrame();
    }
    entry.doc->DeleteContents();
    delete entry.doc;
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
    m_entries.push_back(entry);
    m_documents.push_back(entry.doc);

    BOOL ok;
    if (path.IsEmpty())
    {
        // The count rises only when OnNewDocument succeeds, so a failed attempt does not use up a
        // number. With the name "Doc" and a count of 2 the title is "Doc3".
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
            // A document that called OpenAsUntitled while loading gets no path; only the recent
            // file list receives the source file.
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
    // Copied, since found points into m_entries and is no longer valid after the erase.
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
    // Walks a copy, so a change to m_documents during a save cannot upset the loop. A failed save
    // stops it just as a cancel does, and documents saved earlier stay saved.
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
