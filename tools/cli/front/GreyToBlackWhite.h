// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tobw command on a binary grey PGM picture with 255 levels, carried out on Qt Core alone: read
// a band of rows at a time, diffused and packed straight into the BMP, so that converting a picture
// costs little more than reading it.

#include "document/raw/ErrorDiffusion.h"
#include <QString>
#include <optional>

// argv as main() has it, argv[1] being "tobw". The exit status once the command is carried out, or
// nothing when the call is any other (another kind of picture, an option this does not know, help,
// an input or output to be refused): the whole command line then carries it out and reports it as
// it always does, so both give one result and one message for every call.
std::optional<int> RunGreyToBlackWhite(int argc, char** argv);

// The arguments of such a call: its input, output and threshold, or nothing when the call has
// anything this program leaves to the whole command line (help, an unknown option, a threshold
// out of range, other than two files). Whatever it reads, the whole command line reads the same.
struct GreyCall {
    QString input, output;
    int threshold = blackwhite::kDefaultThreshold;
};
std::optional<GreyCall> ParseGreyCall(int argc, char** argv);
