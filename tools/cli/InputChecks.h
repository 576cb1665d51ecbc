// SPDX-License-Identifier: Apache-2.0
#pragma once
// The checks every input and output of a file command passes before anything is read: on Qt Core
// alone, for the front as for the whole command line.

#include "Streams.h"
#include <QString>
#include <QStringList>

namespace cli {

// 0 for a regular file; otherwise the path is named for what it is ("is a directory", "is not a
// regular file (a FIFO)", ": no such file") and 1 comes back.
int CheckInput(const Streams& s, const QString& path);

// "-": the picture a command reads is read from standard input (never from a terminal), named
// "standard input" in its messages.
bool IsStandardInput(const QString& path);

// 2 when the output names one of the inputs (the same file, through a link too): it would be
// replaced before, or instead of, being read. Standard output ("-" or no name) names none, and
// standard input ("-") is none of the inputs.
int CheckOutputIsNoInput(const Streams& s, const QString& output, const QStringList& inputs);

} // namespace cli
