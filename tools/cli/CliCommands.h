#pragma once
// The commands of emblazer-cli, callable in-process (the tests do) with their own output streams.

#include <QStringList>
#include <cstdio>

// args without the program name. Exit status: 0 success, 1 bad input or a failed step, 2 bad usage.
int RunCli(const QStringList& args, std::FILE* out, std::FILE* err);
