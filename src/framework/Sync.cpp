// SPDX-License-Identifier: Apache-2.0
#include "Sync.h"

#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// The eventfd's counter is 1 while the event is set and 0 while it is clear.
void RaiseWake(int fd)
{
    // A negative descriptor means that WakeDescriptor has not created the eventfd, so there is
    // nothing to signal.
    if (fd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void ClearWake(int fd)
{
    if (fd < 0)
        return;
    std::uint64_t count = 0;
    // Reading takes the whole count and leaves it at 0. The descriptor is non-blocking, so a count
    // of 0 does not hang the caller.
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
}

} // namespace

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset)
    : m_set(bInitiallyOwn != FALSE), m_manual(bManualReset != FALSE)
{
}

CEvent::~CEvent()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int CEvent::WakeDescriptor()
{
    std::lock_guard lock(m_mutex);
    if (m_wakeFd < 0)
    {
        // Created on first request. An event that is already set raises it at once, or a poller
        // would miss that state. The destructor closes it, so callers must not.
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_set)
            RaiseWake(m_wakeFd);
    }
    return m_wakeFd;
}

BOOL CEvent::SetEvent()
{
    {
        std::lock_guard lock(m_mutex);
        // Only the change from clear to set writes, so two calls in a row leave the counter at 1.
        if (!m_set)
            RaiseWake(m_wakeFd);
        m_set = true;
    }
    m_cv.notify_all();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    if (m_set)
        ClearWake(m_wakeFd);
    m_set = false;
    return TRUE;
}

bool CEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

DWORD CEvent::Wait(DWORD milliseconds)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return m_set; };
    bool ok;
    if (milliseconds == INFINITE)
    {
        m_cv.wait(lock, ready);
        ok = true;
    }
    else
        ok = m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    if (!ok)
        return WAIT_TIMEOUT;
    if (!m_manual)
    {
        // Clearing under the same lock lets one waiter consume the event; others woken by
        // notify_all find m_set false and wait on.
        ClearWake(m_wakeFd);
        m_set = false;
    }
    return WAIT_OBJECT_0;
}

bool SleepUnlessSet(CEvent* event, DWORD milliseconds)
{
    if (!event)
    {
        Sleep(milliseconds);
        return false;
    }
    return event->Wait(milliseconds) == WAIT_OBJECT_0;
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount()
{
    using namespace std::chrono;
    // The steady clock ignores changes to the wall time. The cast keeps only the low bits, so the
    // count can wrap; compare times by unsigned subtraction.
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
