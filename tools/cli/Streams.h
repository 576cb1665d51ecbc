// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a command writes: its results on out, its messages on err, each message one line starting
// "emblazer-cli: ".

#include <QString>
#include <cstdio>

namespace cli {

struct Streams {
    std::FILE* out;
    std::FILE* err;

    // Writes the message and gives back the exit status, for "return s.Fail(...)".
    int Fail(int status, const QString& text) const
    {
        std::fprintf(err, "emblazer-cli: %s\n", text.toLocal8Bit().constData());
        return status;
    }
};

} // namespace cli
