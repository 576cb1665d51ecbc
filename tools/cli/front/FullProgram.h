// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole command line, emblazer-cli-full: every command, on the editor's own code and libraries.
// It lies beside this program in a build, and in the installation's program folder when installed.

// Replaces this process by the whole command line with the same arguments; returns only when that
// cannot be done, with the message on standard error and the exit status to end with.
int RunFullProgram(char** argv);
