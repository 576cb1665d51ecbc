// SPDX-License-Identifier: Apache-2.0
#include "OutputFile.h"

#include "ExitCodes.h"
#include "Streams.h"
#include "base/AtomicSave.h"
#include <unistd.h>

namespace cli {

// Sends finished bytes either to out or through SaveFileOrWriteInPlace, and reports a failure on
// err. Only the first way has the terminal test, made before any byte is written. It also flushes,
// since fwrite may just fill a buffer and hide a failed write.
int WriteOutput(const QString& path, const QByteArray& bytes, std::FILE* out, std::FILE* err)
{
    const Streams s{out, err};
    if (path.isEmpty() || path == "-")
    {
        if (isatty(fileno(out)))
            return s.Fail(kBadArguments, "refusing to write binary data to a terminal; give -o FILE or redirect the output");
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out) != size_t(bytes.size()) || std::fflush(out) != 0)
            return s.Fail(kFailed, "cannot write to standard output");
        return kDone;
    }
    QString error;
    if (!SaveFileOrWriteInPlace(path, bytes, &error, true))
        return s.Fail(kFailed, QString("cannot write %1: %2").arg(path, error));
    return kDone;
}

} // namespace cli
