// SPDX-License-Identifier: Apache-2.0
#pragma once
// Carrying work over to the user-interface thread.
//
// A worker that needs the user-interface thread (a message box, a modal window, a synchronous
// window message) hands it a call and waits. Each call belongs to a window's CallToken; when that
// window goes away its token is aborted, which releases every waiting caller at once and refuses
// later calls, so that neither thread waits for the other for ever.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CWnd;

class CallToken {
public:
    explicit CallToken(CWnd* window = nullptr) : m_window(window) {}

    CWnd* Window() const;
    void Abort();      // releases every waiter; the token refuses calls from now on
    bool IsAborted() const;

    struct Pending;
    bool Register(const std::shared_ptr<Pending>& call);

private:
    friend class CWnd;
    void DetachWindow();

    mutable std::mutex m_mutex;
    CWnd* m_window;
    bool m_aborted = false;
    std::vector<std::weak_ptr<Pending>> m_pending;
};

namespace gui {

bool IsGuiThread();

// Runs fn on the user-interface thread and waits for it. On that thread, or when no application
// object exists, fn runs at once. Returns false when the token was aborted before fn finished: the
// caller must then not rely on anything fn would have written. An fn that runs an event loop (a
// box, a modal window) can still be running when an abort releases its caller: once the token is
// aborted it must not touch anything it holds by reference from the caller.
bool Call(const std::shared_ptr<CallToken>& token, std::function<void()> fn);

template <class R>
std::optional<R> CallFor(const std::shared_ptr<CallToken>& token, std::function<R()> fn)
{
    auto result = std::make_shared<std::optional<R>>();
    if (!Call(token, [result, fn = std::move(fn)] { *result = fn(); }))
        return std::nullopt;
    return *result;
}

// Queues fn for the user-interface thread without waiting (nothing runs once the token is aborted).
bool Post(const std::shared_ptr<CallToken>& token, std::function<void()> fn);

} // namespace gui
