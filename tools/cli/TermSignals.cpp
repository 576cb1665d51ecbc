// SPDX-License-Identifier: Apache-2.0
#include "TermSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler writes a byte into a pipe kept for the whole process, and a notifier on its
// read end runs the callback from the event loop. Later calls reuse the pipe.
int g_pipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

} // namespace

std::unique_ptr<QSocketNotifier> CallOnTermSignals(std::function<void()> onSignal)
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        g_pipe[0] = g_pipe[1] = -1;
        return nullptr;
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char bytes[16];
        // The pipe is emptied before the callback, so three signals waiting together give one
        // call. The read end does not block, which is what ends this loop.
        while (read(g_pipe[0], bytes, sizeof bytes) > 0)
        {
        }
        onSignal();
    });
    return notifier;
}
