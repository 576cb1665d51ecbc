#include "OutputFile.h"

#include "ExitCodes.h"
#include "base/AtomicSave.h"
#include <unistd.h>

namespace cli {

namespace {

int Fail(std::FILE* err, int status, const QString& text)
{
    std::fprintf(err, "emblazer-cli: %s\n", text.toLocal8Bit().constData());
    return status;
}

} // namespace

int WriteOutput(const QString& path, const QByteArray& bytes, std::FILE* out, std::FILE* err)
{
    if (path.isEmpty() || path == "-")
    {
        if (isatty(fileno(out)))
            return Fail(err, kBadArguments, "refusing to write binary data to a terminal; give -o FILE or redirect the output");
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out) != size_t(bytes.size()) || std::fflush(out) != 0)
            return Fail(err, kFailed, "cannot write to standard output");
        return kDone;
    }
    QString error;
    if (!SaveFileOrWriteInPlace(path, bytes, &error, true))
        return Fail(err, kFailed, QString("cannot write %1: %2").arg(path, error));
    return kDone;
}

} // namespace cli
