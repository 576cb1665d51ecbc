// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs the editor: the Qt application, the application object and its start-up, the event loop.

// The program's exit code: 1 when the start-up failed, else the event loop's result.
int RunEmblazer(int argc, char** argv);

#include <cstdio>
#include <optional>

// The editor's own help text (emblazer --help), also the source of its manual page.
extern const char* const kEmblazerHelp;

// --help and --version: their text on out and exit code 0; nothing when neither is given.
std::optional<int> AnswerInformationOption(int argc, char** argv, std::FILE* out);
