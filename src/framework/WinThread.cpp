// SPDX-License-Identifier: Apache-2.0
#include "WinThread.h"

CWinThread::CWinThread(AFX_THREADPROC proc, void* param)
    : m_proc(proc), m_param(param), m_finished(FALSE, TRUE)
{
}

CWinThread::~CWinThread()
{
    // Destroying a std::thread that is still joinable ends the program.
    if (m_thread.joinable())
        m_thread.join();
}

DWORD CWinThread::ResumeThread()
{
    if (m_started)
        return 0;
    m_started = true;
    m_thread = std::thread([this] {
        // The exit code is stored before the event is set, so whoever sees the event can read it.
        m_exitCode = m_proc(m_param);
        m_finished.SetEvent();
    });
    return 1;
}

DWORD CWinThread::Join(DWORD milliseconds)
{
    if (!m_started)
        return WAIT_OBJECT_0;
    if (m_finished.Wait(milliseconds) != WAIT_OBJECT_0)
        return WAIT_TIMEOUT;
    if (m_thread.joinable())
        m_thread.join();
    return WAIT_OBJECT_0;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int, UINT, DWORD createFlags)
{
    auto* thread = new CWinThread(proc, param);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
