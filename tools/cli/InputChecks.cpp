// SPDX-License-Identifier: Apache-2.0
#include "InputChecks.h"

#include "ExitCodes.h"
#include "base/LocalFile.h"

namespace cli {

// Puts paths through their checks before a command reads or writes, turning a failed check into a
// message and an exit status through Streams::Fail.
int CheckInput(const Streams& s, const QString& path)
{
    const QString why = localfile::WhyNotARegularFile(path);
    return why.isEmpty() ? kDone : s.Fail(kFailed, why);
}

bool IsStandardInput(const QString& path) { return path == "-"; }

int CheckOutputIsNoInput(const Streams& s, const QString& output, const QStringList& inputs)
{
    if (output.isEmpty() || output == "-")
        return kDone;
    // SameFile is asked per input, skipping "-", which here means standard input and not a file.
    for (const QString& input : inputs)
        if (!IsStandardInput(input) && localfile::SameFile(output, input))
            return s.Fail(kBadArguments, QString("refusing to write %1 over the input %2").arg(output, input));
    return kDone;
}

} // namespace cli
