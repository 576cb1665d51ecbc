// SPDX-License-Identifier: Apache-2.0
#pragma once
// The commands of emblazer-cli, callable in-process (the tests do) with their own output streams.

#include "document/raw/ErrorDiffusion.h"
#include <QStringList>
#include <cstdio>

// args without the program name. Exit status: 0 success, 1 bad input or a failed step, 2 bad usage.
int RunCli(const QStringList& args, std::FILE* out, std::FILE* err);

// The arguments of "tobw" (after "tobw"). 0 when they can be carried out (or ask for help);
// otherwise the exit status, with the sentence that says why in error.
struct ToBwArguments {
    QString input, output;
    int threshold = blackwhite::kDefaultThreshold;
    bool help = false; // -h or --help: nothing else was read
};
int ParseToBwArguments(const QStringList& args, ToBwArguments& call, QString& error);
