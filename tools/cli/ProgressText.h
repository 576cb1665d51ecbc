// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one progress line of several ports' jobs, drawn in place on a terminal: the same whether the
// jobs run in this process or in workers of their own.

#include <QByteArray>
#include <QList>
#include <cstdio>

// "sending PORT N%  PORT N% ...", shortened to "... +K more" to stay within one row when the
// terminal's width is known (columns > 0): a line that wraps could not be redrawn in place.
// Empty when there are no entries.
QByteArray ProgressText(QList<QByteArray> entries, int columns);

// The width of the terminal stream writes to; 0 when it is none or does not say.
int TerminalColumns(std::FILE* stream);
