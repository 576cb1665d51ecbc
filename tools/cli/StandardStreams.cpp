// SPDX-License-Identifier: Apache-2.0
#include "StandardStreams.h"

#include "ExitCodes.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

void ReserveStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one: the lower ones are open.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd)
        {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

int FinishOutput(const Streams& s, int status)
{
    errno = 0;
    const bool flushed = std::fflush(s.out) == 0;
    const int error = errno;
    if (flushed && !std::ferror(s.out))
        return status;
    s.Fail(kFailed, !flushed && error ? QString("cannot write standard output: %1").arg(QString::fromLocal8Bit(std::strerror(error)))
                                      : QStringLiteral("cannot write standard output"));
    // An earlier failure keeps its code: 4 stays 4, and only kDone becomes kFailed.
    return status == kDone ? int(kFailed) : status;
}

} // namespace cli
