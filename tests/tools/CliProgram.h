#pragma once
// The command-line program of this build: EMBLAZER_BINARY_DIR names the build (ctest sets it),
// else the folder the tests were built in.

#include <QString>

inline QString CliProgram()
{
    QString build = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR"));
    if (build.isEmpty())
        build = EMBLAZER_BINARY_DIR;
    return build + "/tools/cli/emblazer-cli";
}
