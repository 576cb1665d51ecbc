// SPDX-License-Identifier: Apache-2.0
#pragma once
// SIGINT and SIGTERM turned into a call on the event loop's thread, through a self-pipe: a signal
// handler may do no more than write a byte.

#include <QSocketNotifier>
#include <functional>
#include <memory>

// Calls onSignal on this thread's event loop for each SIGINT or SIGTERM from now on, for as long
// as the returned notifier lives; null (and the signals left as they were) when no pipe can be made.
std::unique_ptr<QSocketNotifier> CallOnTermSignals(std::function<void()> onSignal);
