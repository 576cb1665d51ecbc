// SPDX-License-Identifier: Apache-2.0
#include "SerialLine.h"
#include "base/LocalFile.h"
#include "framework/Sync.h"

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

QElapsedTimer& Clock()
{
    // Started at first use. The readings have no meaning as a time of day and serve only for
    // differences and deadlines.
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock;
}

qint64 NowMs()
{
    return Clock().elapsed();
}

qint64 NowUs()
{
    return Clock().nsecsElapsed() / 1000;
}

speed_t SpeedConstant(DWORD baud)
{
    switch (baud)
    {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // B0 marks an unsupported speed. To a terminal it would mean hanging up, so Open and SetSpeed
    // keep it from reaching the cfset calls.
    default: return B0;
    }
}

// Errors that mean the device or the other end has gone. Callers mark the line lost on them, and
// it then stays unusable until the next successful Open.
bool IsUnplugError(int e)
{
    return e == EIO || e == ENODEV || e == ENXIO || e == EPIPE || e == EBADF;
}

} // namespace

bool SerialLine::IsSupportedSpeed(DWORD baud)
{
    return SpeedConstant(baud) != B0;
}

// Opens the device, checks its type, then for a terminal takes exclusive use and sets raw mode and
// speed. Any earlier device is closed first, even if the new open fails. On failure the system's
// error number goes to *error when the caller gave one; NotAPort reports 0.
SerialLine::OpenResult SerialLine::Open(const QString& path, bool writeOnly, DWORD baud, int* error, bool exclusive)
{
    Close();
    m_path = path;
    const QByteArray native = path.toLocal8Bit();
    // O_NONBLOCK keeps the open from waiting for a carrier or a FIFO's reader, and makes later
    // reads and writes return EAGAIN, on which the time-outs of Read and Write depend. O_NOCTTY
    // keeps the device from becoming the program's controlling terminal.
    int fd = ::open(native.constData(), (writeOnly ? O_WRONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        const int e = errno;
        if (error)
            *error = e;
        m_nLastError = e;
        if (e == EACCES || e == EPERM)
            return OpenResult::NoPermission;
        // ENXIO is included, so a caller that wants to wait for a FIFO's reader has to look at
        // *error, as InitLptComPort does.
        if (e == ENOENT || e == ENODEV || e == ENXIO)
            return OpenResult::NoDevice;
        if (e == EBUSY)
            return OpenResult::Busy;
        return OpenResult::Failed;
    }
    // Checked on the open descriptor, before any byte goes out: a port mapped onto a regular file
    // must never overwrite it.
    struct stat st{};
    const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (statError || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
    {
        ::close(fd);
        if (error)
            *error = statError;
        m_nLastError = statError;
        return statError ? OpenResult::Failed : OpenResult::NotAPort;
    }
    // From here the object owns the descriptor, so the failures below clean up through Close() and
    // not with a bare ::close.
    m_fd = fd;
    m_bLost = false;
    m_nLastError = 0;
    m_bTerminal = ::isatty(fd) == 1;
    if (exclusive && m_bTerminal)
    {
        // The two locks differ: flock is advisory and stops only programs that also ask for it,
        // while TIOCEXCL makes later opens by ordinary users fail with EBUSY. A refused TIOCEXCL
        // is tolerated, and m_bExclusive then stays false so that Close does not undo it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int e = errno;
            if (error)
                *error = e;
            Close();
            return e == EWOULDBLOCK ? OpenResult::Busy : OpenResult::Failed;
        }
        m_bExclusive = ::ioctl(fd, TIOCEXCL) == 0;
    }
    if (m_bTerminal)
    {
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0)
        {
            if (error)
                *error = errno;
            Close();
            return OpenResult::Failed;
        }
        ::cfmakeraw(&tio);
        // CLOCAL ignores the modem control lines and CREAD enables receiving. With the eight data
        // bits set by cfmakeraw and the flags cleared below, the line runs 8N1 without flow
        // control.
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With both at 0 a read returns at once, with 0 bytes when nothing has come. Read relies
        // on this and does its own waiting in WaitFor.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        const speed_t s = SpeedConstant(IsSupportedSpeed(baud) ? baud : 9600);
        ::cfsetispeed(&tio, s);
        ::cfsetospeed(&tio, s);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        {
            if (error)
                *error = errno;
            Close();
            return OpenResult::Failed;
        }
        // Kept because the time calculations of LineTimeMs and Write need the speed really set,
        // including the 9600 fallback.
        m_dwBaud = IsSupportedSpeed(baud) ? baud : 9600;
        ::tcflush(fd, TCIOFLUSH);
    }
    return OpenResult::Ok;
}

void SerialLine::Close()
{
    // The exclusive mode belongs to the terminal, not to this descriptor: it would outlast the close
    // while anyone else (a pseudo-terminal's master side) keeps the device.
    if (m_fd >= 0 && m_bExclusive)
        ::ioctl(m_fd, TIOCNXCL);
    // The exclusive mode has to be dropped before this, while the descriptor is still valid.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_bTerminal = false;
    m_bExclusive = false;
    // m_bLost and m_cancel are left as they are: a successful Open clears the first, and the
    // cancel is meant to serve the next device too.
    m_lineFreeUs = 0;
}

void SerialLine::SetCancel(std::shared_ptr<CEvent> cancel)
{
    m_cancel = std::move(cancel);
}

bool SerialLine::Cancelled() const
{
    return m_cancel && m_cancel->IsSet();
}

// Waits for the device or the cancel. Returns kCancelled, a negative value when poll fails, 1 with
// revents filled, or 0 when nothing happened. The 0 can come before timeoutMs is over, so callers
// loop against their own deadline.
int SerialLine::WaitFor(short events, int timeoutMs, short& revents)
{
    revents = 0;
    // poll skips entries with a negative descriptor, so the second slot does no harm when there is
    // no cancel or it has no descriptor.
    pollfd p[2] = {{m_fd, events, 0}, {m_cancel ? m_cancel->WakeDescriptor() : -1, POLLIN, 0}};
    // Without a descriptor for the cancel, the wait is cut into slices that look at it.
    const bool sliced = m_cancel && p[1].fd < 0;
    const int r = ::poll(p, 2, sliced ? std::min(timeoutMs, 50) : timeoutMs);
    // Looked at before the result of poll, so that a cancel wins even when the device is ready or
    // poll was interrupted.
    if (Cancelled())
        return kCancelled;
    if (r < 0)
        return r;
    revents = p[0].revents;
    return revents ? 1 : 0;
}

// Sleeps for ms and returns true, or returns false when the cancel is set, before or during the
// sleep. Callers treat false as the end of their operation.
bool SerialLine::Pause(int ms)
{
    if (Cancelled())
        return false;
    if (!m_cancel)
    {
        // A negative ms would turn into a huge unsigned value, hence the lower bound of 0.
        QThread::msleep(ulong(std::max(ms, 0)));
        return true;
    }
    return !SleepUnlessSet(m_cancel.get(), DWORD(std::max(ms, 0)));
}

void SerialLine::MarkLost(int error)
{
    m_bLost = true;
    m_nLastError = error;
}

bool SerialLine::SetSpeed(DWORD baud)
{
    if (m_fd < 0 || m_bLost || !IsSupportedSpeed(baud))
        return false;
    if (!m_bTerminal)
    {
        // A FIFO or printer device has no speed to set. The value is still recorded for the time
        // estimates.
        m_dwBaud = baud;
        return true;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
    {
        if (IsUnplugError(errno))
            MarkLost(errno);
        return false;
    }
    ::cfsetispeed(&tio, SpeedConstant(baud));
    ::cfsetospeed(&tio, SpeedConstant(baud));
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
    {
        if (IsUnplugError(errno))
            MarkLost(errno);
        return false;
    }
    m_dwBaud = baud;
    return true;
}

bool SerialLine::SetHardwareFlow(bool on)
{
    // An open device that is no terminal has no flow control to switch, which counts as success. A
    // closed line fails.
    if (m_fd < 0 || !m_bTerminal)
        return m_fd >= 0;
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    if (on)
        tio.c_cflag |= CRTSCTS;
    else
        tio.c_cflag &= ~CRTSCTS;
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

// Ten bits per byte: a start bit, eight data bits and a stop bit, rounded up to whole
// milliseconds. 4096 bytes at 9600 baud take 4267 ms, and a single byte at 115200 takes 1 ms.
int SerialLine::LineTimeMs(size_t bytes) const
{
    const DWORD baud = m_dwBaud ? m_dwBaud : 9600;
    return int((qint64(bytes) * 10 * 1000 + baud - 1) / baud);
}

// Waits until the calculated moment at which the last written byte has left the line. m_lineFreeUs
// moves forward only when Write times the line; at 0 this returns at once. The remainder is
// rounded up, so 1500 us becomes a 2 ms pause, and long waits go in steps of 20 ms.
bool SerialLine::WaitLineTime()
{
    for (;;)
    {
        const qint64 left = m_lineFreeUs - NowUs();
        if (left <= 0)
            return true;
        if (!Pause(int(std::min<qint64>((left + 999) / 1000, 20))))
            return false;
    }
}

bool SerialLine::WaitDrained(int stallMs, qint64 hardDeadline)
{
    if (!m_bTerminal)
        return true;
    // tcdrain has no time-out; the output queue is watched instead, so a stalled line fails in time.
    qint64 deadline = std::min(NowMs() + stallMs, hardDeadline);
    int last = -1;
    for (;;)
    {
        int queued = 0;
        // A lost device ends the wait. Any other error means the queue length cannot be read, and
        // tcdrain has to do the waiting.
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0)
        {
            if (IsUnplugError(errno))
            {
                MarkLost(errno);
                return false;
            }
            return ::tcdrain(m_fd) == 0 && WaitLineTime();
        }
        if (queued <= 0)
            return WaitLineTime();
        // A shrinking queue is progress and renews the stall time, but not past hardDeadline. The
        // -1 in last keeps the first reading from counting as progress.
        if (last >= 0 && queued < last)
            deadline = std::min(NowMs() + stallMs, hardDeadline);
        last = queued;
        if (NowMs() >= deadline)
            return false;
        // Sleeps about as long as the queue needs, between 1 and 20 ms: 5 bytes at 9600 baud give
        // 6 ms, 100 bytes give the full 20.
        if (!Pause(std::max(1, std::min(20, LineTimeMs(size_t(queued))))))
            return false;
    }
}

// Writes everything, then waits for a terminal to drain. False can come after part of the data has
// gone out, and the caller is not told how much, so repeating the call may print bytes twice.
bool SerialLine::Write(const BYTE* bytes, size_t length, int timeoutMs)
{
    if (m_fd < 0 || m_bLost || Cancelled())
        return false;
    // The time-out runs from the last byte the device took: bytes written before (a pseudo-terminal
    // holds some 11 to 18 KB and reports them as gone) must leave first, and a device may free its
    // buffer in chunks of up to 4 KB. A bound on the whole write covers what it can hold ahead.
    const int stallMs = std::max(timeoutMs, 1) + LineTimeMs(kRefillChunk);
    const qint64 start = NowMs();
    // Fixed at the start and not renewed, so that a device taking a few bytes at a time cannot
    // stretch the write without end.
    const qint64 hardDeadline = start + stallMs + LineTimeMs(kMaxBufferedAhead);
    qint64 deadline = start + stallMs;
    size_t done = 0;
    while (done < length)
    {
        // Writing to a FIFO whose reader has gone raises SIGPIPE, which ends the process by
        // default. Terminals do not raise it, so they use plain write.
        const ssize_t n = m_bTerminal ? ::write(m_fd, bytes + done, length - done)
                                      : localfile::WriteNoSigPipe(m_fd, bytes + done, length - done);
        if (n > 0)
        {
            done += size_t(n);
            if (m_bTerminal && m_bLineTimed)
            {
                const qint64 now = NowUs();
                // Adds the sending time of these bytes to the end of what is already under way, or
                // to now if the line is idle. 960 bytes at 9600 baud add one second. WaitLineTime
                // later waits for this moment.
                m_lineFreeUs = std::max(m_lineFreeUs, now) + qint64(n) * 10 * 1000000 / (m_dwBaud ? m_dwBaud : 9600);
            }
            deadline = std::min(NowMs() + stallMs, hardDeadline);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            const int e = errno;
            // An unplugged device makes the line lost. Other errors are only recorded, and a later
            // write may try again.
            if (IsUnplugError(e))
                MarkLost(e);
            else
                m_nLastError = e;
            return false;
        }
        // Reached when the device took nothing: its buffer is full, or write returned 0.
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return false;
        short revents = 0;
        // At most 100 ms per wait, so that the write is tried again at intervals even if poll does
        // not report the device writable.
        const int r = WaitFor(POLLOUT, int(std::min<qint64>(left, 100)), revents);
        if (r == kCancelled)
            return false;
        // If POLLOUT is set as well, the next write is attempted and its errno decides.
        if (r > 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)) && !(revents & POLLOUT))
        {
            MarkLost(EIO);
            return false;
        }
        // The parallel printer driver answers poll() as always writable: pause instead of spinning.
        if (r > 0 && !m_bTerminal && !Pause(2))
            return false;
    }
    // For anything but a terminal this returns true at once, so success then means only that the
    // system took the bytes.
    return WaitDrained(stallMs, hardDeadline);
}

// Collects up to length bytes and returns the number received. firstMs limits the wait for the
// first byte, gapMs the silence after each piece, totalMs the whole. With 500, 50 and 1000, a
// reply that arrives at 200 ms and then stops returns at about 250 ms. A negative gapMs waits for
// the full length or totalMs. A time-out, a cancel and a lost device all return what has come so
// far, possibly 0.
size_t SerialLine::Read(BYTE* buffer, size_t length, int firstMs, int gapMs, int totalMs)
{
    if (m_fd < 0 || m_bLost || length == 0 || Cancelled())
        return 0;
    const qint64 start = NowMs();
    const qint64 totalDeadline = start + std::max(totalMs, 0);
    qint64 nextDeadline = std::min(start + std::max(firstMs, 0), totalDeadline);
    size_t got = 0;
    while (got < length)
    {
        const ssize_t n = ::read(m_fd, buffer + got, length - got);
        if (n > 0)
        {
            got += size_t(n);
            if (gapMs >= 0)
                nextDeadline = std::min(NowMs() + gapMs, totalDeadline);
            else
                nextDeadline = totalDeadline;
            continue;
        }
        if (n == 0 && m_bTerminal)
        {
            // A terminal whose other side has gone reads as end of file.
            pollfd p{m_fd, POLLIN, 0};
            // With VMIN at 0 a terminal also returns 0 when it merely has no data, so only POLLHUP
            // tells that the other side has gone.
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP))
            {
                MarkLost(EIO);
                break;
            }
        }
        else if (n == 0)
        {
            // On a non-blocking descriptor that is no terminal, missing data shows as EAGAIN, so 0
            // is a true end of file.
            MarkLost(EIO);
            break;
        }
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            if (IsUnplugError(errno))
                MarkLost(errno);
            break;
        }
        const qint64 left = nextDeadline - NowMs();
        if (left <= 0)
            break;
        short revents = 0;
        const int r = WaitFor(POLLIN, int(left), revents);
        if (r == kCancelled)
            break;
        if (r > 0 && (revents & (POLLERR | POLLNVAL)))
        {
            MarkLost(EIO);
            break;
        }
        // While POLLIN is also set there are still bytes to fetch, so the loop reads them before
        // the line is declared lost.
        if (r > 0 && (revents & POLLHUP) && !(revents & POLLIN))
        {
            MarkLost(EIO);
            break;
        }
    }
    return got;
}

// Drops input that has arrived but was not read, so that an old reply is not taken for the answer
// to the next query.
void SerialLine::FlushInput()
{
    if (m_fd < 0 || m_bLost)
        return;
    if (m_bTerminal)
    {
        ::tcflush(m_fd, TCIFLUSH);
        return;
    }
    BYTE scrap[4096];
    // tcflush works on terminals only, so other devices are read empty. The limits on time and
    // bytes end this even when the device supplies data without pause.
    const qint64 deadline = NowMs() + kMaxDrainMs;
    size_t drained = 0;
    while (drained < kMaxDrainBytes && !Cancelled() && NowMs() < deadline)
    {
        const ssize_t n = ::read(m_fd, scrap, std::min(sizeof scrap, kMaxDrainBytes - drained));
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing left (EAGAIN), end of file or an error: each ends the flush without marking the
        // line lost. That is left to the next operation.
        if (n <= 0)
            break;
        drained += size_t(n);
    }
}

void SerialLine::Purge()
{
    if (m_fd < 0 || m_bLost)
        return;
    // A terminal also drops output not yet sent. Other devices have no such call here, so only
    // their input is discarded.
    if (m_bTerminal)
        ::tcflush(m_fd, TCIOFLUSH);
    else
        FlushInput();
}

// Returns 1 with the modem bits in lines, 0 when the device has no modem lines (a FIFO, some
// pseudo-terminals) though it works, and -1 when the line is closed, lost or fails. lines is 0
// unless the result is 1.
int SerialLine::ModemLines(int& lines)
{
    lines = 0;
    if (m_fd < 0 || m_bLost)
        return -1;
    if (::ioctl(m_fd, TIOCMGET, &lines) == 0)
        return 1;
    if (errno == ENOTTY || errno == EINVAL)
        return 0;
    if (IsUnplugError(errno))
        MarkLost(errno);
    return -1;
}

// Notices a lost device without sending or reading a byte. poll reports hang-up and error
// conditions even when no events are asked for, and the time-out of 0 makes it return at once.
bool SerialLine::CheckAlive()
{
    if (m_fd < 0 || m_bLost)
        return false;
    pollfd p{m_fd, 0, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
    {
        MarkLost(EIO);
        return false;
    }
    return true;
}
