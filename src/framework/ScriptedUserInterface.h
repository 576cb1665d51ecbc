// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scripted double of the user-interface service, for tests. It shows nothing: it records every
// box, dialog, file dialog, modeless window, hold and shell call, and answers from queues filled
// by the test. It is safe to call from any thread.

#include "Dialog.h"
#include "UserInterface.h"
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct UiRecord {
    enum class Kind { MessageBox, Modal, ModelessOpen, ModelessClose, FileDialog, ShellOpen, Hold, WaitCursor, PrintPreview, FontDialog, PopupMenu, AboutQt };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;
    CString text;    // box text, modeless text, file dialog filter, shell target
    CString caption; // box caption, dialog title, file dialog default extension, print preview title
    UINT style = 0;  // box style; for dialogs the template id; for file dialogs the OFN_ flags
    DWORD milliseconds = 0;
    int answer = 0;
    CString folder;   // file dialog: starting folder
    CString fileName; // file dialog: initial name
    // Popup menu: the entries' texts, a popup's items as "Popup/Item", separators as "-"; the
    // disabled ones end in " (disabled)".
    std::vector<CString> items;

    // A file dialog's default extension and its question before replacing a file.
    CString DefaultExtension() const { return caption; }
    bool AsksBeforeOverwrite() const { return (style & OFN_OVERWRITEPROMPT) != 0; }

    UINT Icon() const { return style & MB_ICONMASK; }
    UINT Buttons() const { return style & MB_TYPEMASK; }
};

class CScriptedUserInterface : public IUserInterface {
public:
    using DialogAnswer = std::function<int(CDialog&)>;

    // Answers are used in order; with the queue empty a box answers with its first button
    // (IDOK or IDYES), a dialog and a file dialog with IDCANCEL.
    void QueueBoxAnswer(int answer);
    void QueueDialogAnswer(int result, std::function<void(CDialog&)> fill = {});
    void QueueDialogAnswer(DialogAnswer answer);
    void QueueFilePath(const CString& path); // an empty path cancels
    // The font dialog's answers (IDCANCEL when none is queued); fill changes the font on IDOK.
    void QueueFontAnswer(int result, std::function<void(LOGFONT&)> fill = {});
    // The command the next context menu returns (0, none, when not queued).
    void QueueMenuAnswer(UINT id);
    // Runs during the next timed hold (a printer's reset wait), on the thread that holds.
    void QueueHoldAction(std::function<void()> action);
    void SetShellResult(int result) { m_shellResult = result; }
    // The answer of the next print previews (IDCANCEL unless set); with IDOK the pages are
    // rendered a second time, as the real preview does when the user prints.
    void SetPrintPreviewAnswer(int answer) { m_printAnswer = answer; }
    // While set, a box with no queued answer waits until one is queued or its owner goes away.
    void SetBoxesWaitForAnswer(bool wait);

    std::vector<UiRecord> Records() const;
    std::vector<UiRecord> Records(UiRecord::Kind kind) const;
    std::vector<UiRecord> Boxes() const { return Records(UiRecord::Kind::MessageBox); }
    void ClearRecords();
    // Waits until at least n boxes were shown (for tests that drive a worker).
    bool WaitForBoxes(size_t n, DWORD milliseconds);

    QImage m_clipboard;

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT style) override;
    int RunModal(CDialog& dialog) override;
    bool OpenModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    void RefreshModeless(CDialog&) override {}
    int RunFileDialog(CFileDialog& dialog) override;
    int ChooseFont(HWND owner, LOGFONT& font) override;
    void AboutQt(HWND owner) override;
    UINT TrackPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items, CPoint screen) override;
    bool SetClipboardBitmap(const QImage& image) override;
    QImage GetClipboardBitmap() override;
    bool IsClipboardBitmapAvailable() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShellOpen(const CString& target, const CString& directory, std::function<void(int)> done) override;
    void HoldFor(DWORD milliseconds) override;
    // Recorded as a hold, on any thread, and returns at once.
    void WaitOut(DWORD milliseconds, CEvent*) override { HoldFor(milliseconds); }
    // Renders the pages into a PDF file (kept in m_printedPdf) on a high-resolution printer.
    int PrintPreview(HWND owner, const CString& title, const std::function<void(QPrinter&)>& render) override;

    QByteArray m_printedPdf;

private:
    void Record(UiRecord record);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<UiRecord> m_records;
    std::deque<int> m_boxAnswers;
    std::deque<DialogAnswer> m_dialogAnswers;
    std::deque<CString> m_filePaths;
    std::deque<std::pair<int, std::function<void(LOGFONT&)>>> m_fontAnswers;
    std::deque<UINT> m_menuAnswers;
    std::deque<std::function<void()>> m_holdActions;
    int m_shellResult = 42;
    int m_printAnswer = IDCANCEL;
    bool m_boxesWait = false;
};

// Installs a scripted double for the life of a test scope.
class ScopedScriptedUi {
public:
    ScopedScriptedUi() { SetUi(&ui); }
    ~ScopedScriptedUi() { SetUi(nullptr); }
    CScriptedUserInterface ui;
    CScriptedUserInterface* operator->() { return &ui; }
};
