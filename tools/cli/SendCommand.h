// SPDX-License-Identifier: Apache-2.0
#pragma once
// The send commands of the command line: ports, detect, test and program.

#include <QStringList>
#include <cstdio>

// True for the commands that need the widget application (the document's view).
bool IsSendCommand(const QString& command);
int RunSend(const QString& command, const QStringList& args, std::FILE* out, std::FILE* err);
