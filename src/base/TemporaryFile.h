// SPDX-License-Identifier: Apache-2.0
#pragma once
// Temporary files beside the file they will replace. Each carries a name that says what it is
// (".NAME.emblazer-XXXXXX.tmp", hidden, in the target's folder) and is removed on every end the
// program can catch: its guard's scope ends, or SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGXFSZ ends
// the program while it exists. A signal that the program itself handles is passed on to its handler
// and removes nothing: the program then ends the write its own way.

#include <QString>

namespace tempfile {

// The template handed to mkstemps for a temporary file beside target: six X before the ".tmp".
QString NameTemplate(const QString& target);
constexpr int kSuffixLength = 4; // ".tmp"

// True for a file name this program gives its temporary files: a leftover, safe to remove.
bool IsTemporaryName(const QString& fileName);

// Removes the file at path when a terminating signal arrives, for as long as the guard lives
// (it does not remove the file itself when it ends). Up to 16 files at once are covered.
class SignalGuard {
public:
    explicit SignalGuard(const QString& path);
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    int m_slot = -1;
};

} // namespace tempfile
