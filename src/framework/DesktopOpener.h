// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop's opener (xdg-open) run on a file or an address, its exit status turned into the
// shell's result numbers (ShellTarget.h). Only the opener's end tells whether the target was
// shown: being able to start it says nothing. The desktops' openers hand the target over and end
// at once; a bare set-up's opener may wait for the program it started, so nothing waits for it.

#include <QString>
#include <QUrl>
#include <functional>

namespace shell {

// The opener's exit statuses, as xdg-open documents them.
constexpr int kOpenerSyntaxError = 1;
constexpr int kOpenerFileMissing = 2;
constexpr int kOpenerNoMethod = 3;
constexpr int kOpenerActionFailed = 4;

// The result for the opener's exit status. file is the local file it was given (empty for an
// address): a failure says what is wrong with the file when something is.
int ResultForOpenerExit(int status, const QString& file);

// Starts the opener on target, in directory, on the calling thread, which must run an event loop.
// done gets the result there once the opener has ended (kNoAssociation when it cannot start).
void RunOpener(const QUrl& target, const QString& directory, std::function<void(int)> done);

} // namespace shell
