// SPDX-License-Identifier: Apache-2.0
#pragma once
// Worker threads: created suspended, resumed, joined with a time-out.

#include "Sync.h"
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr int THREAD_PRIORITY_NORMAL = 0;

using AFX_THREADPROC = UINT (*)(void* pParam);

class CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, void* param);
    ~CWinThread(); // joins a thread that still runs
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    DWORD ResumeThread();
    bool IsRunning() const { return m_started && !m_finished.IsSet(); }
    bool HasFinished() const { return m_finished.IsSet(); }
    // WAIT_OBJECT_0 when the thread has ended within the time (it is then joined).
    DWORD Join(DWORD milliseconds);
    UINT ExitCode() const { return m_exitCode; }

    BOOL m_bAutoDelete = FALSE; // kept for the program's bookkeeping; the owner always deletes

private:
    AFX_THREADPROC m_proc;
    void* m_param;
    std::thread m_thread;
    bool m_started = false;
    CEvent m_finished;
    std::atomic<UINT> m_exitCode{0};
};

// Creates a worker; with CREATE_SUSPENDED it waits for ResumeThread.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0);
