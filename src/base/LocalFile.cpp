// SPDX-License-Identifier: Apache-2.0
#include "LocalFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace localfile {

namespace {

QString SystemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Block and character devices count alike as Device; what is left over, such as a socket, is
// Other.
Kind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Directory;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    return Kind::Other;
}

QString Describe(const QString& path, Kind kind)
{
    switch (kind)
    {
    case Kind::Regular: return QString();
    case Kind::Missing:
    {
        // Only a path that is not there is "no such file": a folder on the way that may not be
        // searched, or a name too long, says so.
        struct stat st {};
        // KindOf does not pass on why stat failed, so it is asked again here for the error. An
        // empty path, or one that has appeared since, counts as not there.
        const int e = path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) == 0 ? ENOENT : errno;
        if (e != ENOENT && e != ENOTDIR)
            return QStringLiteral("%1: %2").arg(path, SystemError(e));
        return QStringLiteral("%1: no such file").arg(path);
    }
    case Kind::Directory: return QStringLiteral("%1 is a directory").arg(path);
    case Kind::Fifo: return QStringLiteral("%1 is not a regular file (a FIFO)").arg(path);
    case Kind::Device: return QStringLiteral("%1 is not a regular file (a device)").arg(path);
    case Kind::Other: break;
    }
    return QStringLiteral("%1 is not a regular file").arg(path);
}


} // namespace

// Any failure of stat gives Missing, so a link that leads nowhere or a folder that may not be
// searched ends up here too; Describe tells these apart.
Kind KindOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    return KindOfMode(st.st_mode);
}

QString WhyNotARegularFile(const QString& path)
{
    return Describe(path, KindOf(path));
}

bool OpenForReading(QFile& file, const QString& path, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Looked at before opening, and the descriptor checked again: the path may change in between.
    const Kind kind = KindOf(path);
    if (kind != Kind::Regular)
        return fail(Describe(path, kind));
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the path's place since the check,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(path, SystemError(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return fail(Describe(path, KindOfMode(st.st_mode)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Opening by descriptor does not set the name, so it is given for later uses of fileName().
    file.setFileName(path);
    // From here on file owns the descriptor and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        ::close(fd);
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    return true;
}

Read ReadAtMost(QFile& file, qint64 limit, QByteArray& bytes, QString* why)
{
    bytes.clear();
    // The reported size serves only to refuse early and to reserve memory; the loop does its own
    // count.
    const qint64 reported = file.size() - file.pos();
    if (reported > limit)
        return Read::TooLarge;
    if (reported > 0)
        bytes.reserve(qsizetype(reported));
    // Whole chunks, read past the limit by less than one: some files (in /proc) take only reads
    // of a multiple of their record size.
    constexpr qint64 kChunk = 1 << 16;
    while (true)
    {
        const qint64 want = kChunk;
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(want));
        const qint64 n = file.read(bytes.data() + at, want);
        if (n < 0)
        {
            bytes.clear();
            if (why)
                *why = file.errorString();
            return Read::Failed;
        }
        // A read may bring less than asked, so the buffer is cut back to what came; only a read of
        // 0 bytes is the end.
        bytes.resize(at + qsizetype(n));
        // With a limit of 100000, a first chunk of 65536 passes and a second full one makes
        // 131072, which is refused. Exactly limit bytes are accepted.
        if (bytes.size() > limit)
        {
            bytes.clear();
            return Read::TooLarge;
        }
        if (n == 0)
            return Read::Ok;
    }
}

// An inode number is unique only within its device, so both must match. Two paths that do not
// exist are not the same file, even when spelled alike.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

ssize_t WriteNoSigPipe(int fd, const void* bytes, size_t length)
{
    sigset_t pipeSet, oldSet, pending;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigemptyset(&pending);
    ::sigpending(&pending);
    // A SIGPIPE that was already waiting belongs to someone else and must not be discarded below,
    // so this is asked before the write.
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    const ssize_t n = ::write(fd, bytes, length);
    const int e = errno;
    if (n < 0 && e == EPIPE && !pendingBefore)
    {
        const timespec zero{0, 0};
        // Takes the signal raised by this write off the pending set without waiting. It must
        // happen before the old mask returns, or the signal would be delivered then.
        while (::sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR)
        {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    // The calls above may change errno, and callers such as WriteInPlace read it after a failed
    // write.
    errno = e;
    return n;
}

bool WriteInPlace(const QString& path, const QByteArray& bytes, bool waitForReader, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const Kind kind = KindOf(path);
    if (kind == Kind::Directory || kind == Kind::Missing)
        return fail(Describe(path, kind));
    // Waiting applies only to a FIFO; a device is opened without blocking even when waitForReader
    // is set.
    const bool wait = waitForReader && kind == Kind::Fifo;
    // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO when nobody has it open for
    // reading, which becomes the message below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (wait ? 0 : O_NONBLOCK));
    if (fd < 0)
        return fail(errno == ENXIO && kind == Kind::Fifo ? QStringLiteral("no program is reading the FIFO %1").arg(path)
                                                         : SystemError(errno));
    // Opened without waiting for a reader or a carrier; the bytes themselves go out at the
    // device's pace.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qint64 done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = WriteNoSigPipe(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes sets no error, so it is reported as EIO instead of being
        // tried forever.
        if (n <= 0)
        {
            // Kept before close, which may overwrite errno.
            const int e = n < 0 ? errno : EIO;
            ::close(fd);
            return fail(SystemError(e));
        }
        done += n;
    }
    // Closing can still report a failed write. EINTR is let pass, since by then all bytes have
    // been handed over.
    if (::close(fd) != 0 && errno != EINTR)
        return fail(SystemError(errno));
    return true;
}

} // namespace localfile
