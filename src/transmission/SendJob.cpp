// SPDX-License-Identifier: Apache-2.0
#include "transmission/SendJob.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/GuiThread.h"
#include "framework/UserInterface.h"
#include "framework/Wnd.h"
#include "transmission/SendHost.h"

// Holds what one operation on a logo shares between the user-interface thread and its worker, and
// gives both the same way to log, show boxes, fail and cancel. TakeLinkTarget copies the
// document's port, title and printer before the work starts; LinkPort, LinkTitle and Printer then
// answer from that copy under m_targetMutex until ReleaseLinkTarget lets them follow the document
// again. CSendJobMember reaches the window through the call token, so a message to a window that
// has gone is dropped.
CSendJob::CSendJob(CSendHost& host, CWnd& window) : m_host(host), m_window(window), m_token(window.GetCallToken())
{
}

CEmblazerDoc* CSendJob::Document() const
{
    return m_host.SendDocument();
}

void CSendJob::Log(const CString& text)
{
    if (CEmblazerApp* app = TheApp())
        app->GetLogFile().LogToFile(text);
}

void CSendJob::Log(const CString& text, long number)
{
    if (CEmblazerApp* app = TheApp())
        app->GetLogFile().LogToFile(text, number);
}

int CSendJob::BoxOwned(const CString& text, const CString& caption, UINT style)
{
    ++m_nJobMessages;
    return Ui().MessageBox(&m_window, text, caption, style);
}

int CSendJob::WarnOwned(const CString& text, const CString& caption, UINT style)
{
    return Ui().MessageBox(&m_window, text, caption, style);
}

int CSendJob::Fail(const CString& logLine)
{
    Log(logLine);
    // A later failure replaces an earlier one: only the last line is kept.
    m_strJobFailure = logLine;
    return 0;
}

void CSendJob::CancelByUser(const CString& logLine)
{
    Log(logLine);
    // The flag goes up before the event, so a waiter woken by the event already finds Cancelled()
    // true. It also carries the cancel when there is no event.
    m_bUserCancelled = true;
    if (m_hCancelEvent)
        m_hCancelEvent->SetEvent();
}

bool CSendJob::Cancelled() const
{
    return m_bUserCancelled || (m_hCancelEvent && m_hCancelEvent->IsSet());
}

bool CSendJob::Closing() const
{
    return m_token->IsAborted();
}

namespace {

void CopyPrinter(const CEmblazerDoc& doc, CJobPrinter& printer)
{
    printer.m_strModel = doc.m_strModel;
    printer.m_bGSImodel = doc.m_bGSImodel;
    printer.m_dwNLoghi = doc.m_dwNLoghi;
    printer.m_dwDotX = doc.m_dwDotX;
    printer.m_dwDotY = doc.m_dwDotY;
    printer.m_nPrnLogoFlash = doc.m_nPrnLogoFlash;
    printer.m_bMonochrome = doc.m_bMonochrome;
    printer.m_nLogoEdits = doc.GetLogoEdits();
    printer.m_cfgPrn = doc.m_cfgPrn;
}

} // namespace

void CSendJob::TakeLinkTarget()
{
    CEmblazerDoc* doc = Document();
    std::lock_guard lock(m_targetMutex);
    m_strLinkPort = doc ? doc->m_strPortStatus : CString();
    m_strLinkTitle = doc ? doc->GetTitle() : CString();
    // Without a document m_printer keeps its old values; this flag makes Printer() return null
    // instead of them.
    m_bHasPrinter = doc != nullptr;
    if (doc)
        CopyPrinter(*doc, m_printer);
    m_bTargetTaken = true;
}

void CSendJob::ReleaseLinkTarget()
{
    std::lock_guard lock(m_targetMutex);
    m_strLinkPort.Empty();
    m_strLinkTitle.Empty();
    m_bTargetTaken = false;
}

CJobPrinter* CSendJob::Printer()
{
    std::lock_guard lock(m_targetMutex);
    // The mutex stays held while Document() asks the host, and std::mutex is not recursive, so
    // SendDocument() must not call Printer(), LinkPort() or LinkTitle().
    if (!m_bTargetTaken && gui::IsGuiThread())
    {
        // No operation reads the copy now: it follows the document.
        const CEmblazerDoc* doc = Document();
        m_bHasPrinter = doc != nullptr;
        if (doc)
            CopyPrinter(*doc, m_printer);
    }
    return m_bHasPrinter ? &m_printer : nullptr;
}

CString CSendJob::LinkPort() const
{
    // Only the user-interface thread looks at the document.
    const CEmblazerDoc* doc = gui::IsGuiThread() ? Document() : nullptr;
    std::lock_guard lock(m_targetMutex);
    // Off the user-interface thread doc is null, so a worker that asks after the release gets an
    // empty port.
    if (m_strLinkPort.IsEmpty() && doc)
        return doc->m_strPortStatus;
    return m_strLinkPort;
}

CString CSendJob::LinkTitle() const
{
    // Only the user-interface thread looks at the document.
    const CEmblazerDoc* doc = gui::IsGuiThread() ? Document() : nullptr;
    std::lock_guard lock(m_targetMutex);
    if (m_strLinkTitle.IsEmpty() && doc)
        return doc->GetTitle();
    return m_strLinkTitle;
}

BOOL CSendJobMember::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The lambda keeps its own shared pointer to the token and looks the window up only when it
    // runs, not when it is posted.
    auto token = m_job.Token();
    return gui::Post(token, [token, message, wParam, lParam] {
        if (CWnd* wnd = token->Window())
            wnd->WindowProc(message, wParam, lParam);
    }) ? TRUE : FALSE;
}

LRESULT CSendJobMember::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    auto token = m_job.Token();
    auto result = gui::CallFor<LRESULT>(token, [token, message, wParam, lParam]() -> LRESULT {
        CWnd* wnd = token->Window();
        return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
    });
    // A call that gave no result returns 0, just as a missing window does; the caller cannot tell
    // these from a handler's own 0.
    return result.value_or(0);
}
