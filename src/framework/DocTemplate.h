// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document template makes documents of one kind together with their views and frames, and
// keeps them until they close. The frame is made by a factory that the shell installs; without
// one (in tests) a document lives with its view alone.

#include "Document.h"
#include <functional>
#include <memory>

class CFrameWnd;
class QTimer;

class CDocTemplate : public CCmdTarget {
public:
    using DocumentFactory = std::function<CDocument*()>;
    using ViewFactory = std::function<CView*()>;
    using FrameFactory = std::function<CFrameWnd*(CDocument*, CView*)>;

    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    // docString: the seven fields of the document string resource, separated by '\n'.
    CDocTemplate(UINT nIDResource, const CString& docString, DocumentFactory makeDocument, ViewFactory makeView);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    CString GetDocString(DocStringIndex index) const;
    void SetFrameFactory(FrameFactory factory) { m_makeFrame = std::move(factory); }
    // Called when a document's title or modified flag changes, and when a frame must be brought
    // forward; the shell installs these to update its windows.
    std::function<void(CDocument*)> m_onDocumentStateChanged;
    std::function<void(CDocument*)> m_onActivateDocument;
    std::function<void(CDocument*)> m_onShowDocument;
    std::function<void(CDocument*)> m_onDestroyFrame;

    // An empty path makes a new document (OnNewDocument), else opens the file (OnOpenDocument).
    // A document already open under that path is activated instead. Null when it failed: the
    // document, its view and its frame are then discarded.
    virtual CDocument* OpenDocumentFile(const CString& path, BOOL bMakeVisible = TRUE);
    CDocument* FindDocument(const CString& path) const;
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }
    CFrameWnd* GetFrameOf(CDocument* doc) const;

    // Closes one document: views' OnDestroy, then view, frame and document are deleted.
    void CloseDocument(CDocument* doc);
    void CloseAllDocuments();
    // Asks to save each modified document; FALSE when the user cancelled.
    BOOL SaveAllModified();

    // Closed documents kept because their view is still in use.
    size_t KeptCount() const;

    // Called by CDocument::OnCloseDocument.
    void RemoveDocument(CDocument* doc);
    void OnDocumentStateChanged(CDocument* doc);

private:
    struct Entry {
        CDocument* doc = nullptr;
        CView* view = nullptr;
        CFrameWnd* frame = nullptr;
    };
    Entry* Find(CDocument* doc);
    void Discard(Entry entry);
    // Deletes the views and documents kept after their windows went that nothing uses any more.
    void DeleteUnused();

    UINT m_nIDResource;
    QStringList m_docStrings;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    FrameFactory m_makeFrame;
    std::vector<Entry> m_entries;
    std::vector<CDocument*> m_documents;
    // Closed documents whose view is still in use (InUseAfterDestroy), looked at by m_pKeptTimer.
    std::vector<Entry> m_kept;
    std::unique_ptr<QTimer> m_pKeptTimer;
    int m_nUntitledCount = 0;
};

using CMultiDocTemplate = CDocTemplate;
