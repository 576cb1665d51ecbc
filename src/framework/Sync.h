// SPDX-License-Identifier: Apache-2.0
#pragma once
// Events, waits, sleeping and the tick counter.

#include "Types.h"
#include <condition_variable>
#include <memory>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

// A manual-reset (or auto-reset) event that any thread may set and wait for.
class CEvent {
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = TRUE);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent();
    BOOL ResetEvent();
    bool IsSet() const;
    // WAIT_OBJECT_0 when set within the time, WAIT_TIMEOUT otherwise; 0 tests without waiting.
    DWORD Wait(DWORD milliseconds);
    BOOL Lock(DWORD milliseconds = INFINITE) { return Wait(milliseconds) == WAIT_OBJECT_0; }

    // A descriptor for poll(): readable (POLLIN) while the event is set, so that a wait on a device
    // also wakes when the event is set. Created on first use; -1 when the system has none to give.
    // For a manual-reset event only: nothing is consumed by polling it.
    int WakeDescriptor();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set;
    bool m_manual;
    int m_wakeFd = -1;
};

// Waits up to milliseconds for the event (none: a plain sleep); true when it is set.
bool SleepUnlessSet(CEvent* event, DWORD milliseconds);

inline DWORD WaitForSingleObject(CEvent* event, DWORD milliseconds)
{
    return event ? event->Wait(milliseconds) : WAIT_TIMEOUT;
}

void Sleep(DWORD milliseconds);
DWORD GetTickCount();
