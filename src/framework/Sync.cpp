#include "Sync.h"

#include <chrono>
#include <thread>

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset)
    : m_set(bInitiallyOwn != FALSE), m_manual(bManualReset != FALSE)
{
}

BOOL CEvent::SetEvent()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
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
        m_set = false;
    return WAIT_OBJECT_0;
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount()
{
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
