// SPDX-License-Identifier: Apache-2.0
#pragma once
// The operation that runs on a logo (a send job, Print Logo, a connect), as the sender and the
// printer link both see it: its window, its cancel and close events, what it told the user, and the
// port and title it works on.
//
// Shared with the job's worker thread:
// - m_bThreadRunning, m_nJobMessages, m_bUserCancelled: atomics.
// - m_hCancelEvent, m_hCloseEvent: events (thread-safe); the pointers are set on the user-interface
//   thread before a worker starts and reset only after it has been joined.
// - m_strLinkPort, m_strLinkTitle: written on the user-interface thread before the worker starts
//   (TakeLinkTarget) and emptied by the worker as its last step, under m_targetMutex.
// - m_strJobFailure: written by the worker; read by others once the worker has ended.
// - The printer of the operation (Printer()): copied from the document with the port and title,
//   and not copied again until the operation has released them.

#include "framework/CString.h"
#include "framework/GuiThread.h"
#include "framework/Sync.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "transmission/SendHost.h"
#include <atomic>
#include <memory>
#include <mutex>

class CEmblazerDoc;
class CWnd;

// What an operation reads of the logo's document about its printer, copied from the document on the
// user-interface thread as the operation begins: the worker reads this, never the document.
struct CJobPrinter {
    CString m_strModel;
    BYTE m_bGSImodel = 0;
    DWORD m_dwNLoghi = 0;
    DWORD m_dwDotX = 0;
    DWORD m_dwDotY = 0;
    int m_nPrnLogoFlash = 0;
    BOOL m_bMonochrome = TRUE;
    // The document's edit count (CEmblazerDoc::GetLogoEdits) as the operation began.
    unsigned m_nLogoEdits = 0;
    CLoadCfgPrnFile m_cfgPrn;
};

class CSendJob {
public:
    // window: the job's messages go to it, it owns the job's boxes and dialogs, and its call token
    // says when it closes.
    CSendJob(CSendHost& host, CWnd& window);
    CSendJob(const CSendJob&) = delete;
    CSendJob& operator=(const CSendJob&) = delete;

    CSendHost& Host() const { return m_host; }
    CWnd& Window() const { return m_window; }
    // The window's call token, taken once: the worker reaches the window through it alone.
    const std::shared_ptr<CallToken>& Token() const { return m_token; }
    CEmblazerDoc* Document() const;

    void Log(const CString& text);
    void Log(const CString& text, long number);
    // A box that tells how the job ends: it counts as the job's message.
    int BoxOwned(const CString& text, const CString& caption, UINT style);
    // A warning before the work: it says nothing of how the job ends, so it is not counted.
    int WarnOwned(const CString& text, const CString& caption, UINT style);
    // A failure that shows nothing itself: its log line is what the user is told at the end of the
    // job, once, unless a message was shown meanwhile.
    int Fail(const CString& logLine);
    void CancelByUser(const CString& logLine);
    bool Cancelled() const;
    // The window is closing: the job sends nothing more to the printer.
    bool Closing() const;

    // Takes the document's port name, title and printer for the operation that begins
    // (user-interface thread).
    void TakeLinkTarget();
    void ReleaseLinkTarget();
    // The port and title the running operation works on (the document's for a direct call outside
    // one, on the user-interface thread). A failed open rewrites the document's port name, so the
    // worker and held work read these instead.
    CString LinkPort() const;
    CString LinkTitle() const;
    // The printer the running operation works on; outside one, on the user-interface thread, the
    // document's as it is now. Null without a document.
    CJobPrinter* Printer();

    std::atomic<BOOL> m_bThreadRunning{FALSE};
    std::unique_ptr<CEvent> m_hCancelEvent;
    // Set when the window closes during the job: every wait of the job's port objects (which share
    // it) wakes and fails. The user's cancel stops only at the next packet, as that event does.
    std::shared_ptr<CEvent> m_hCloseEvent;
    // The running job's messages and failure (reset when a job starts).
    std::atomic<int> m_nJobMessages{0};
    CString m_strJobFailure;
    std::atomic<bool> m_bUserCancelled{false};

private:
    CSendHost& m_host;
    CWnd& m_window;
    const std::shared_ptr<CallToken> m_token;
    mutable std::mutex m_targetMutex;
    CString m_strLinkPort;
    CString m_strLinkTitle;
    bool m_bTargetTaken = false;
    bool m_bHasPrinter = false;
    CJobPrinter m_printer;
};

// The base of the sender and the printer link: their way to the job they share.
class CSendJobMember {
protected:
    explicit CSendJobMember(CSendJob& job) : m_job(job) {}

    CEmblazerDoc* GetDocument() const { return m_job.Document(); }
    CWnd* Window() const { return &m_job.Window(); }
    CSendHost& Host() const { return m_job.Host(); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Log(const CString& text) const { m_job.Log(text); }
    void Log(const CString& text, long number) const { m_job.Log(text, number); }
    int BoxOwned(const CString& text, const CString& caption, UINT style) const
    {
        return m_job.BoxOwned(text, caption, style);
    }
    int WarnOwned(const CString& text, const CString& caption, UINT style) const
    {
        return m_job.WarnOwned(text, caption, style);
    }
    int Fail(const CString& logLine) const { return m_job.Fail(logLine); }
    void CancelByUser(const CString& logLine) const { m_job.CancelByUser(logLine); }
    bool JobCancelled() const { return m_job.Cancelled(); }
    bool ViewClosing() const { return m_job.Closing(); }
    CString LinkPort() const { return m_job.LinkPort(); }
    CString LinkTitle() const { return m_job.LinkTitle(); }
    CJobPrinter* Printer() const { return m_job.Printer(); }

    CSendJob& m_job;
};
