// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a file command puts what it made: a file (replaced atomically, or a FIFO or device written
// in place), or standard output for "-" or no name.

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace cli {

// 0 when written; otherwise the message is on err and the exit status comes back: binary data is
// not written to a terminal (2), a write that fails is 1.
int WriteOutput(const QString& path, const QByteArray& bytes, std::FILE* out, std::FILE* err);

} // namespace cli
