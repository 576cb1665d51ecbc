// SPDX-License-Identifier: Apache-2.0
#include "GuiThread.h"

#include <QCoreApplication>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace {

// A call queued to the user-interface thread happens after what its poster did before queueing it.
// Qt's event queue orders the two with its own locks, which the thread sanitizer cannot see in an
// uninstrumented Qt: the queued functor declares the hand-over to it, from wherever Qt moved it.
// The call may also be let go of on the posting thread: its release comes after the call has run.
template <typename T>
class HandedOver {
public:
    explicit HandedOver(T value) : m_value(std::move(value)) { Release(); }
    HandedOver(HandedOver&& other) noexcept : m_value(std::move(other.m_value)) { Release(); }
    HandedOver(const HandedOver& other) : m_value(other.m_value) { Release(); }
    HandedOver& operator=(const HandedOver&) = delete;
    HandedOver& operator=(HandedOver&&) = delete;
    // Qt's queue may let go of the functor on the posting thread, once the call has run: that
    // comes after the call.
    ~HandedOver() { Acquire(); }

    // The value, on the thread that runs the call, until the scope's end: the guard hands the
    // value back for whichever thread deletes it.
    class Taken {
    public:
        explicit Taken(HandedOver& handed) : m_handed(handed) { m_handed.Acquire(); }
        ~Taken() { m_handed.Release(); }
        Taken(const Taken&) = delete;
        Taken& operator=(const Taken&) = delete;
        T& operator*() const { return m_handed.m_value; }

    private:
        HandedOver& m_handed;
    };

private:
    void Acquire()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
    }
    void Release()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
    }

    T m_value;
};

struct QueuedCall {
    std::shared_ptr<CallToken::Pending> call;
    std::function<void()> fn;
};

struct QueuedPost {
    std::shared_ptr<CallToken> token;
    std::function<void()> fn;
};

} // namespace

struct CallToken::Pending {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool abandoned = false;
};

CWnd* CallToken::Window() const
{
    std::lock_guard lock(m_mutex);
    return m_aborted ? nullptr : m_window;
}

void CallToken::Abort()
{
    // Strong references are collected under the token's lock and used after it is released, so the
    // token's lock and a call's lock are not held together here.
    std::vector<std::shared_ptr<Pending>> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        for (auto& weak : m_pending)
            if (auto call = weak.lock())
                waiting.push_back(call);
        m_pending.clear();
    }
    for (auto& call : waiting)
    {
        {
            std::lock_guard lock(call->mutex);
            call->abandoned = true;
        }
        call->cv.notify_all();
    }
}

bool CallToken::IsAborted() const
{
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

bool CallToken::Register(const std::shared_ptr<Pending>& call)
{
    std::lock_guard lock(m_mutex);
    if (m_aborted)
        return false;
    // Finished calls leave expired references behind; dropping them here keeps the list from
    // growing with each call.
    std::erase_if(m_pending, [](const std::weak_ptr<Pending>& w) { return w.expired(); });
    m_pending.push_back(call);
    return true;
}

void CallToken::DetachWindow()
{
    {
        std::lock_guard lock(m_mutex);
        m_window = nullptr;
    }
    // The lock must be released first: Abort takes the same mutex, which is not recursive.
    Abort();
}

namespace gui {

bool IsGuiThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool Call(const std::shared_ptr<CallToken>& token, std::function<void()> fn)
{
    if (IsGuiThread())
    {
        if (token && token->IsAborted())
            return false;
        fn();
        return true;
    }
    auto call = std::make_shared<CallToken::Pending>();
    if (token && !token->Register(call))
        return false;
    const bool queued = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [handed = HandedOver<std::shared_ptr<QueuedCall>>(std::make_shared<QueuedCall>(QueuedCall{call, std::move(fn)}))]() mutable {
            const HandedOver<std::shared_ptr<QueuedCall>>::Taken taken(handed);
            auto& [call, fn] = **taken;
            {
                std::lock_guard lock(call->mutex);
                if (call->abandoned)
                    return;
            }
            fn();
            {
                std::lock_guard lock(call->mutex);
                call->done = true;
            }
            call->cv.notify_all();
        },
        Qt::QueuedConnection);
    if (!queued)
        return false;
    std::unique_lock lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done || call->abandoned; });
    return call->done;
}

bool Post(const std::shared_ptr<CallToken>& token, std::function<void()> fn)
{
    auto* app = QCoreApplication::instance();
    if (!app || (token && token->IsAborted()))
        return false;
    return QMetaObject::invokeMethod(
        app,
        [handed = HandedOver<std::shared_ptr<QueuedPost>>(std::make_shared<QueuedPost>(QueuedPost{token, std::move(fn)}))]() mutable {
            const HandedOver<std::shared_ptr<QueuedPost>>::Taken taken(handed);
            auto& [token, fn] = **taken;
            if (!token || !token->IsAborted())
                fn();
        },
        Qt::QueuedConnection);
}

} // namespace gui
