#include "transmission/SendJob.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/GuiThread.h"
#include "framework/UserInterface.h"
#include "framework/Wnd.h"
#include "transmission/SendHost.h"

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
    m_strJobFailure = logLine;
    return 0;
}

void CSendJob::CancelByUser(const CString& logLine)
{
    Log(logLine);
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
    return m_window.GetCallToken()->IsAborted();
}

void CSendJob::TakeLinkTarget()
{
    CEmblazerDoc* doc = Document();
    std::lock_guard lock(m_targetMutex);
    m_strLinkPort = doc ? doc->m_strPortStatus : CString();
    m_strLinkTitle = doc ? doc->GetTitle() : CString();
}

void CSendJob::ReleaseLinkTarget()
{
    std::lock_guard lock(m_targetMutex);
    m_strLinkPort.Empty();
    m_strLinkTitle.Empty();
}

CString CSendJob::LinkPort() const
{
    const CEmblazerDoc* doc = Document();
    std::lock_guard lock(m_targetMutex);
    if (m_strLinkPort.IsEmpty() && doc && gui::IsGuiThread())
        return doc->m_strPortStatus;
    return m_strLinkPort;
}

CString CSendJob::LinkTitle() const
{
    const CEmblazerDoc* doc = Document();
    std::lock_guard lock(m_targetMutex);
    if (m_strLinkTitle.IsEmpty() && doc && gui::IsGuiThread())
        return doc->GetTitle();
    return m_strLinkTitle;
}

BOOL CSendJobMember::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_job.Window().PostMessage(message, wParam, lParam);
}

LRESULT CSendJobMember::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_job.Window().SendMessage(message, wParam, lParam);
}
