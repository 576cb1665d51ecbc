// SPDX-License-Identifier: Apache-2.0
#include "SimRunner.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

// Carries bytes between the engine and its line: a pseudo-terminal, a FIFO or a TCP client. After
// Open, one thread repeats Pump, which waits, reads through FeedRead and runs the engine's steps
// in Answer; replies and files go out once m_mutex is released. Other threads share that mutex.
// They ask for a power cut or a catch-up read by setting a field and waking the poll;
// ServeRequests does the work and m_served tells them. All times come from the one clock started
// here on first use.
const QElapsedTimer& Clock()
{
    static const QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock;
}

qint64 NowMs()
{
    return Clock().elapsed();
}

qint64 NowNs()
{
    return Clock().nsecsElapsed();
}

constexpr qint64 kNsPerSecond = 1000000000;

// A speed outside this list gives 0, which the engine takes as no serial line and which Pump never
// paces.
DWORD FromSpeed(speed_t s)
{
    switch (s)
    {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

// A reply that the program does not read for this long is dropped, as a printer's buffer overflows.
constexpr int kReplyWriteLimitMs = 10000;

// A printer's network interface holds a few kilobytes: a printer that stops reading stalls its
// sender soon, as a real one out of paper does.
constexpr int kTcpReceiveBuffer = 8192;

} // namespace

SimRunner::SimRunner(SimEngine& engine, RunnerOptions options) : m_engine(engine), m_opt(std::move(options))
{
    // Wakes add up in one counter, so several before a poll cost a single read. Non-blocking,
    // because ClearWake may find the counter already emptied.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_engine.DeferFiles(true);
}

SimRunner::~SimRunner()
{
    // The thread polls and reads these descriptors, so it has to end before they are closed.
    Join();
    std::vector<PendingFile> files;
    {
        std::lock_guard lock(m_mutex);
        ClosePty();
        CloseWatch();
        if (m_fifo >= 0)
            ::close(m_fifo);
        if (m_fifoKeep >= 0)
            ::close(m_fifoKeep);
        m_fifo = m_fifoKeep = -1;
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        // Taken under the lock but written after the block, as WriteFiles locks m_mutex itself.
        files = TakeFilesLocked();
        m_engine.DeferFiles(false);
    }
    WriteFiles(std::move(files));
    if (m_wake >= 0)
        ::close(m_wake);
}

bool SimRunner::Open(QString* error)
{
    std::lock_guard lock(m_mutex);
    if (m_opt.tcp)
        return OpenListener(error);
    if (!m_opt.fifo)
        return OpenPty(error);
    const QByteArray path = m_opt.fifoPath.toLocal8Bit();
    struct stat st{};
    if (::stat(path.constData(), &st) == 0 && !S_ISFIFO(st.st_mode))
    {
        if (error)
            *error = QStringLiteral("%1 exists and is not a FIFO").arg(m_opt.fifoPath);
        return false;
    }
    if (::stat(path.constData(), &st) != 0 && ::mkfifo(path.constData(), 0600) != 0)
    {
        if (error)
            *error = QStringLiteral("cannot create the FIFO %1: %2").arg(m_opt.fifoPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The read end comes first: opening a FIFO for writing without blocking fails while it has no
    // reader.
    m_fifo = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A writer of our own keeps the FIFO from reading as end of file between two of the program's opens.
    m_fifoKeep = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fifo < 0 || m_fifoKeep < 0)
    {
        if (error)
            *error = QStringLiteral("cannot open the FIFO %1").arg(m_opt.fifoPath);
        return false;
    }
    m_device = m_opt.fifoPath;
    // The watch starts after our own two opens, so they are not counted as the program's. OpenPty
    // keeps the same order.
    WatchLine(path);
    return true;
}

bool SimRunner::OpenPty(QString* error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
    {
        if (error)
            *error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ClosePty();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
    {
        ClosePty();
        return false;
    }
    m_device = QString::fromLocal8Bit(name);
    // Held open so that the program's closing the port is no hang-up for us.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave >= 0)
    {
        // A terminal's default settings would echo our replies back to us as input and turn 0x0D
        // into 0x0A. Raw mode passes every byte unchanged both ways.
        termios tio{};
        if (::tcgetattr(m_slave, &tio) == 0)
        {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_slave, TCSANOW, &tio);
        }
    }
    WatchLine(QByteArray(name));
    if (!m_opt.linkPath.isEmpty())
    {
        const QByteArray link = m_opt.linkPath.toLocal8Bit();
        // The link is made under a second name and renamed over the old one, so a program opening
        // it meanwhile finds either the old device or the new one. A leftover from an earlier run
        // is removed first, since symlink() does not overwrite.
        const QByteArray temp = link + ".new";
        ::unlink(temp.constData());
        if (::symlink(name, temp.constData()) != 0 || ::rename(temp.constData(), link.constData()) != 0)
        {
            if (error)
                *error = QStringLiteral("cannot link %1 to %2").arg(m_opt.linkPath, m_device);
            ClosePty();
            return false;
        }
    }
    return true;
}

bool SimRunner::OpenListener(QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3").arg(m_opt.listenHost).arg(m_opt.listenPort).arg(why);
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return false;
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = m_opt.listenHost.toLocal8Bit();
    const QByteArray port = QByteArray::number(m_opt.listenPort);
    if (const int r = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); r != 0)
        return fail(QString::fromLocal8Bit(::gai_strerror(r)));
    // Only the first address found is tried. The socket address is copied as well, because the
    // pointers inside this copy die with freeaddrinfo(); after that only ai_family is used from
    // it.
    const addrinfo chosen = *found;
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    const socklen_t addressLength = found->ai_addrlen;
    ::freeaddrinfo(found);
    m_listener = ::socket(chosen.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen(), since accepted connections take their buffer size from the listener.
    const int receive = kTcpReceiveBuffer;
    ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    // A port that is bound without listening answers every connect with a reset: refused.
    if (!m_opt.refuseConnections && ::listen(m_listener, 4) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    // Read back from the socket because a requested port of 0 lets the system choose one;
    // m_boundPort and m_device hold the real number.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    char text[INET6_ADDRSTRLEN] = {};
    if (bound.ss_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&bound);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        m_boundPort = ntohs(v6->sin6_port);
        m_device = QStringLiteral("[%1]:%2").arg(QString::fromLatin1(text)).arg(m_boundPort);
    }
    else
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&bound);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        m_boundPort = ntohs(v4->sin_port);
        m_device = QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(m_boundPort);
    }
    return true;
}

quint16 SimRunner::ListenPort() const
{
    std::lock_guard lock(m_mutex);
    return m_boundPort;
}

int SimRunner::Connections() const
{
    return m_connections;
}

void SimRunner::AcceptClient()
{
    // The client may have gone between the poll and this call; the listener does not block, so
    // that simply gives -1.
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0)
        return;
    ++m_connections;
    // Reached only with closeSecond set. Without it Pump leaves the listener out of its poll while
    // a client is served, and the next one waits in the listen queue. Clients turned away here are
    // counted in m_connections too.
    if (m_master >= 0)
    {
        // Raw print ports serve one client at a time; this one is turned away.
        ::close(client);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_master = client;
    m_connReceived = 0;
}

void SimRunner::CloseClient(bool reset)
{
    std::vector<PendingFile> files;
    {
        std::lock_guard lock(m_mutex);
        if (m_master < 0)
            return;
        if (reset)
        {
            // Lingering for zero seconds makes close() drop unsent data and send a reset instead
            // of an orderly end.
            const linger abort{1, 0};
            ::setsockopt(m_master, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        ::close(m_master);
        m_master = -1;
        m_engine.ConnectionClosed();
        files = TakeFilesLocked();
    }
    WriteFiles(std::move(files));
}

// How many of the wanted bytes a TCP client may still deliver. With stopReadingAfter 5000 and 4096
// received, a want of 4096 becomes 904; after those it is 0 and the client is no longer read. The
// reset limit never goes below one byte by itself, because FeedRead resets only after a read has
// been counted.
size_t SimRunner::ReadAllowance(size_t want) const
{
    if (!m_opt.tcp)
        return want;
    qint64 allowed = qint64(want);
    if (m_opt.stopReadingAfter >= 0)
        allowed = std::min(allowed, m_opt.stopReadingAfter - m_connReceived);
    if (m_opt.resetAfter >= 0)
        allowed = std::min(allowed, std::max<qint64>(1, m_opt.resetAfter - m_connReceived));
    return size_t(std::max<qint64>(0, allowed));
}

void SimRunner::ClosePty()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void SimRunner::WatchLine(const QByteArray& path)
{
    // Also sets the count of opens back to zero, so the terminal made after a power cut starts
    // without the old one's opens.
    CloseWatch();
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && ::inotify_add_watch(m_watch, path.constData(), IN_OPEN | IN_CLOSE) < 0)
        CloseWatch();
}

void SimRunner::CloseWatch()
{
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
    m_programOpens = 0;
}

bool SimRunner::IsLineOpenByProgram()
{
    std::lock_guard lock(m_mutex);
    if (m_opt.tcp)
        return m_master >= 0;
    // Aligned because events are read in place. Each is followed by len more bytes, which the step
    // to the next one has to include.
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t n = m_watch >= 0 ? ::read(m_watch, buffer, sizeof buffer) : -1;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_programOpens;
            if (event->mask & IN_CLOSE)
                --m_programOpens;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return m_programOpens > 0;
}

QString SimRunner::DevicePath() const
{
    std::lock_guard lock(m_mutex);
    return m_device;
}

// A terminal's master and slave share their settings, so this sees the speed the program set on
// its own side. On a socket tcgetattr() fails and the answer is 0.
DWORD SimRunner::ProgramSpeed() const
{
    if (m_master < 0)
        return 0;
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0)
        return 0;
    return FromSpeed(::cfgetospeed(&tio));
}

void SimRunner::Wake()
{
    const std::uint64_t one = 1;
    if (m_wake >= 0)
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void SimRunner::ClearWake()
{
    std::uint64_t count = 0;
    if (m_wake >= 0)
        [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
}

// Waits for the line or a wake-up, whichever is first. poll() ignores a negative descriptor, so
// callers pass -1 to sleep in a way that Wake can interrupt; 0 comes back after a timeout or when
// only the wake-up fired.
short SimRunner::WaitLine(int fd, short events, int ms)
{
    pollfd p[2] = {{fd, events, 0}, {m_wake, POLLIN, 0}};
    if (::poll(p, 2, std::max(ms, 0)) <= 0)
        return 0;
    if (p[1].revents)
        ClearWake();
    return p[0].revents;
}

void SimRunner::Stop()
{
    m_stop = true;
    Wake();
}

void SimRunner::PowerLoss()
{
    {
        std::unique_lock lock(m_mutex);
        // On the runner's own thread the cut is made directly, as waiting there for the runner
        // would never end.
        if (m_running && std::this_thread::get_id() != m_runnerId)
        {
            // The runner may be inside poll() on the line, which keeps it open however it is closed
            // elsewhere: it cuts the power itself, between two polls, and this call waits for that.
            m_cutRequested = true;
            Wake();
            m_served.wait(lock, [this] { return !m_cutRequested || !m_running; });
            if (!m_cutRequested)
                return;
            m_cutRequested = false; // the runner stopped first: nobody waits on the line any more
        }
    }
    CutPower();
}

// Cuts the power from the thread that owns the line, or from the caller when no runner is active.
// Finish comes before PowerCycle, so the ticket being printed is handed over before RAM goes. The
// link is removed until OpenPty makes it again. With no open master, as on a FIFO or when the
// power is already off, nothing happens and no loss is counted.
void SimRunner::CutPower()
{
    std::vector<PendingFile> files;
    {
        std::lock_guard lock(m_mutex);
        if (m_master < 0)
            return;
        m_engine.Finish();
        m_engine.PowerCycle();
        files = TakeFilesLocked();
        ClosePty();
        if (!m_opt.linkPath.isEmpty())
            ::unlink(m_opt.linkPath.toLocal8Bit().constData());
        ++m_powerLosses;
        m_powerOffAt = NowMs();
    }
    WriteFiles(std::move(files));
}

// The lock is let go between the steps because CutPower and CatchUp take it themselves. A request
// is marked done only after its work, which is what the waiting callers test.
void SimRunner::ServeRequests()
{
    bool cut = false;
    quint64 asked = 0;
    {
        std::lock_guard lock(m_mutex);
        cut = m_cutRequested;
        // The number is noted before reading. If request 4 arrives while 3 is being served,
        // m_catchUpDone becomes 3 and request 4 gets a read of its own on the next round, covering
        // bytes sent just before it.
        asked = m_catchUpAsked;
    }
    if (cut)
    {
        CutPower();
        std::lock_guard lock(m_mutex);
        m_cutRequested = false;
    }
    bool caughtUp = false;
    {
        std::lock_guard lock(m_mutex);
        caughtUp = m_catchUpDone < asked;
    }
    if (caughtUp)
    {
        CatchUp();
        std::lock_guard lock(m_mutex);
        m_catchUpDone = asked;
    }
    if (cut || caughtUp)
        m_served.notify_all();
}

bool SimRunner::LineIdle(int fd) const
{
    int waiting = 0;
    return ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0;
}

void SimRunner::CatchUp()
{
    // Draining the line at once would break its pace, so with throttling a caller of WithEngine
    // sees only what has come through so far.
    if (m_opt.throttle)
        return;
    for (;;)
    {
        const int fd = m_opt.fifo ? m_fifo : m_master;
        if (fd < 0 || ReadAllowance(4096) == 0)
            return;
        // A read of a pseudo-terminal's master first moves what the slave's writes have queued into
        // its buffer, so only an empty read followed by an empty buffer means nothing is waiting.
        const DWORD speed = m_opt.fifo ? 0 : ProgramSpeed();
        errno = 0;
        const ssize_t n = FeedRead(fd, 4096, speed);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (m_opt.tcp)
            return; // the client has gone, or nothing is waiting
        if (LineIdle(fd))
            return;
    }
}

// The one place where line bytes reach the engine. It shortens the read so that the configured
// faults strike at an exact byte, feeds the engine, sends the replies, and only then resets the
// client or cuts the power.
ssize_t SimRunner::FeedRead(int fd, size_t want, DWORD speed)
{
    BYTE buffer[4096];
    want = std::min(want, sizeof buffer);
    // With a limit of 1000 and 900 received, at most 100 bytes are read. At least one is asked
    // for, since a read of zero bytes returns 0, which on TCP means the client has gone.
    if (m_opt.powerLossAfter >= 0)
        want = size_t(std::max<qint64>(1, std::min<qint64>(qint64(want), m_opt.powerLossAfter - m_received)));
    want = ReadAllowance(want);
    if (want == 0)
    {
        // Looks to the caller like a line with nothing waiting, not like a closed one.
        errno = EAGAIN;
        return -1;
    }
    const ssize_t n = ::read(fd, buffer, want);
    if (m_opt.tcp && (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)))
    {
        CloseClient(false); // the client closed its end, or its connection broke
        return n;
    }
    if (n <= 0)
        return n;
    const qint64 now = NowMs();
    bool powerLossDue = false;
    Answer([&](QByteArray& out) {
        m_engine.Feed(buffer, size_t(n), now, speed, out);
        powerLossDue = m_engine.TakePowerLossDue();
    });
    // m_received runs on over all clients until power returns; m_connReceived starts again with
    // each client.
    m_received += n;
    m_connReceived += n;
    m_lastInput = now;
    m_idleDone = false;
    if (m_opt.tcp && m_opt.resetAfter >= 0 && m_connReceived >= m_opt.resetAfter)
    {
        CloseClient(true);
        return n;
    }
    if ((m_opt.powerLossAfter >= 0 && m_received >= m_opt.powerLossAfter) || powerLossDue)
        CutPower();
    return n;
}

// Takes bytes no faster than a real line would deliver them. The time since m_paceStartNs gives
// the bytes due, and m_paceBytes those already taken. It either reads what is due or sleeps until
// enough is, and Pump then calls it again. The speed must not be 0, as it is a divisor here.
void SimRunner::PacedRead(int fd, DWORD speed)
{
    const qint64 now = NowNs();
    // Ten bit times for each byte, so 9600 baud is 960 bytes a second.
    const qint64 bytesPerSecond = speed / 10;
    // A new speed, or bytes after the line ran dry and its last byte is through: the line starts
    // afresh with them. Otherwise the clock runs on, so that no wake-up's lateness is lost.
    if (speed != m_paceSpeed || (m_paceDrained && now >= PaceLineDoneNs()))
    {
        m_paceSpeed = speed;
        m_paceStartNs = now;
        m_paceBytes = 0;
    }
    m_paceDrained = false;
    // Whole seconds move into the start, exactly (the speeds are multiples of ten), keeping the
    // products below small.
    while (m_paceBytes >= bytesPerSecond)
    {
        m_paceStartNs += kNsPerSecond;
        m_paceBytes -= bytesPerSecond;
    }
    // At 9600 baud, 5 ms after the start with nothing taken, 4.8 bytes are due, rounded down to 4.
    const qint64 allowed = (now - m_paceStartNs) * bytesPerSecond / kNsPerSecond - m_paceBytes;
    // Bytes are taken some 2 ms of line time at once, or all that wait if fewer.
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0)
        waiting = 1;
    const qint64 need = std::max<qint64>(1, std::min<qint64>(waiting, bytesPerSecond / 500));
    if (allowed < need)
    {
        // Rounded up, so that the bytes really are due on waking. At 115200 baud 23 bytes take
        // 1996527.8 ns: at 1996528 ns the sum above gives 23, but at 1996527 only 22, and another
        // short sleep would follow.
        const qint64 dueNs = m_paceStartNs + ((m_paceBytes + need) * kNsPerSecond + bytesPerSecond - 1) / bytesPerSecond;
        WaitNs(dueNs - now);
        return;
    }
    const size_t want = size_t(std::min<qint64>(allowed, 4096));
    const ssize_t n = FeedRead(fd, want, speed);
    if (n > 0)
        m_paceBytes += n;
    // A short read or an empty line means the sender paused. The next call may then restart the
    // clock, so the pause does not build up credit for a burst.
    m_paceDrained = n < qint64(want) || LineIdle(fd);
}

// When the last byte taken would have left the line: 480 bytes at 960 a second end half a second
// after the start. Before any speed is known it is 0, a time already past.
qint64 SimRunner::PaceLineDoneNs() const
{
    const qint64 bytesPerSecond = m_paceSpeed / 10;
    return bytesPerSecond ? m_paceStartNs + m_paceBytes * kNsPerSecond / bytesPerSecond : 0;
}

// Uses ppoll() because milliseconds are too coarse: at 115200 baud a byte lasts about 87
// microseconds. A wake-up ends the wait early, so callers must check the time again.
void SimRunner::WaitNs(qint64 ns)
{
    if (ns <= 0)
        return;
    pollfd p{m_wake, POLLIN, 0};
    const timespec wait{time_t(ns / kNsPerSecond), long(ns % kNsPerSecond)};
    if (::ppoll(&p, 1, &wait, nullptr) > 0)
        ClearWake();
}

void SimRunner::PowerBackIfDue()
{
    std::lock_guard lock(m_mutex);
    if (!m_opt.fifo && m_master < 0 && m_powerOffAt >= 0 && m_opt.powerBackMs >= 0 &&
        NowMs() - m_powerOffAt >= m_opt.powerBackMs)
    {
        m_powerOffAt = -1;
        m_received = 0;
        // Cleared so that this fault strikes once; otherwise the restarted byte count would reach
        // it again.
        m_opt.powerLossAfter = -1;
        OpenPty(nullptr);
    }
}

void SimRunner::WriteToLine(const QByteArray& bytes)
{
    const qint64 deadline = NowMs() + kReplyWriteLimitMs;
    qsizetype done = 0;
    while (done < bytes.size() && m_master >= 0 && !m_stop)
    {
        // MSG_NOSIGNAL turns writing to a client that has gone into an error return; the default
        // SIGPIPE would end the process.
        const ssize_t n = m_opt.tcp ? ::send(m_master, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL)
                                    : ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
        {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return;
        // Waits in slices of at most 100 ms, so that a stop or a requested power cut is noticed
        // long before the deadline for the whole reply.
        WaitLine(m_master, POLLOUT, int(std::min<qint64>(left, 100)));
        {
            std::lock_guard lock(m_mutex);
            if (m_cutRequested)
                return; // the power goes: the rest of the reply with it
        }
    }
}

// The caller holds m_mutex. A list that is not empty counts as one batch in flight and must be
// passed to WriteFiles, or WithEngine would wait for it without end. An empty list is not counted,
// and WriteFiles skips it likewise.
std::vector<PendingFile> SimRunner::TakeFilesLocked()
{
    std::vector<PendingFile> files = m_engine.TakeFiles();
    if (!files.empty())
        ++m_filesInFlight;
    return files;
}

void SimRunner::WriteFiles(std::vector<PendingFile> files)
{
    if (files.empty())
        return;
    std::vector<PendingFile> written;
    // A file that could not be written is left out of the report to the engine, but the batch
    // still ends.
    for (PendingFile& f : files)
        if (SimEngine::WritePendingFile(f))
            written.push_back(std::move(f));
    {
        std::lock_guard lock(m_mutex);
        m_engine.FilesWritten(written);
        --m_filesInFlight;
    }
    m_filesDone.notify_all();
}

// Runs one engine step under the lock, then sends its reply and writes its files without it, so a
// slow program or disk does not keep other threads from the engine. The step must not take m_mutex
// itself. On a FIFO there is no master, and replies are dropped.
void SimRunner::Answer(const std::function<void(QByteArray&)>& step)
{
    QByteArray out;
    std::vector<PendingFile> files;
    {
        std::lock_guard lock(m_mutex);
        step(out);
        files = TakeFilesLocked();
    }
    if (!out.isEmpty() && m_master >= 0)
        WriteToLine(out);
    WriteFiles(std::move(files));
}

void SimRunner::Pump(int waitMs)
{
    ServeRequests();
    if (m_opt.tcp)
    {
        const bool listen = m_listener >= 0 && !m_opt.refuseConnections && (m_master < 0 || m_opt.closeSecond);
        const bool read = m_master >= 0 && ReadAllowance(4096) > 0;
        // The client is left out when no more may be read from it; otherwise its waiting bytes
        // would end every poll at once and the loop would spin.
        pollfd p[3] = {{m_wake, POLLIN, 0}, {listen ? m_listener : -1, POLLIN, 0}, {read ? m_master : -1, POLLIN, 0}};
        if (::poll(p, 3, std::max(waitMs, 0)) > 0 && p[0].revents)
            ClearWake();
        ServeRequests();
        if (p[1].revents & POLLIN)
            AcceptClient();
        if ((p[2].revents & (POLLIN | POLLHUP | POLLERR)) && m_master >= 0 && read)
        {
            size_t want = 4096;
            // At a tcpRate of 50000, 500 bytes are read, and the wait after them lasts 500 * 1000
            // / 50000 = 10 ms.
            if (m_opt.tcpRate > 0)
                want = size_t(std::max<qint64>(1, std::min<qint64>(qint64(want), m_opt.tcpRate / 100))); // 10 ms of data
            const ssize_t n = FeedRead(m_master, want, 0);
            if (n > 0 && m_opt.tcpRate > 0)
                WaitLine(-1, 0, int(std::max<qint64>(1, qint64(n) * 1000 / m_opt.tcpRate)));
            return;
        }
        const qint64 now = NowMs();
        // Idle is called once in each pause; FeedRead clears m_idleDone when bytes arrive.
        if (!m_idleDone && now - m_lastInput >= m_opt.idleMs)
        {
            Answer([&](QByteArray& out) { m_engine.Idle(now, out); });
            m_idleDone = true;
        }
        Answer([&](QByteArray& out) { m_engine.Tick(now, out); });
        return;
    }
    const int fd = m_opt.fifo ? m_fifo : m_master;
    if (fd < 0)
    {
        // The power is off: requests are still served while waiting for it to return.
        WaitLine(-1, 0, waitMs);
        ServeRequests();
        PowerBackIfDue();
        return;
    }
    const short revents = WaitLine(fd, POLLIN, waitMs);
    ServeRequests();
    if (fd != (m_opt.fifo ? m_fifo : m_master))
        return; // the power went meanwhile
    if (revents & POLLIN)
    {
        const DWORD speed = m_opt.fifo ? 0 : ProgramSpeed();
        if (m_opt.throttle && speed)
            PacedRead(fd, speed);
        else
            FeedRead(fd, 4096, speed);
        return;
    }
    // A hung-up FIFO ends every poll at once, so this sleep keeps the loop from spinning.
    if ((revents & POLLHUP) && m_opt.fifo)
        WaitLine(-1, 0, waitMs);
    const qint64 now = NowMs();
    if (!m_idleDone && now - m_lastInput >= m_opt.idleMs)
    {
        Answer([&](QByteArray& out) { m_engine.Idle(now, out); });
        m_idleDone = true;
    }
    Answer([&](QByteArray& out) { m_engine.Tick(now, out); });
}

void SimRunner::Run()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        m_runnerId = std::this_thread::get_id();
    }
    while (!m_stop)
        Pump(10);
    // A request made just before the stop is still served. Callers that come later are released by
    // the notification below, once m_running is false.
    ServeRequests();
    std::vector<PendingFile> files;
    {
        std::lock_guard lock(m_mutex);
        m_engine.Finish();
        files = TakeFilesLocked();
        m_running = false;
        m_runnerId = {};
    }
    m_served.notify_all();
    WriteFiles(std::move(files));
}

void SimRunner::StartThread()
{
    m_stop = false;
    {
        // Marked running before the thread starts, so that a power cut asked for meanwhile waits for it.
        std::lock_guard lock(m_mutex);
        m_running = true;
    }
    m_thread = std::thread([this] { Run(); });
}

// Can be called again, as the destructor does: a thread already joined is not joinable.
void SimRunner::Join()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

// Gives fn the engine after the waiting bytes have been read and the files handed out are written.
// With a runner active, the request gets its own number and the wait ends when that number is
// served or the runner stops. On the runner's own thread no catch-up is made. fn runs under
// m_mutex, so it must not call back into methods that lock it.
void SimRunner::WithEngine(const std::function<void(SimEngine&)>& fn)
{
    std::unique_lock lock(m_mutex);
    if (m_running && std::this_thread::get_id() != m_runnerId)
    {
        const quint64 ticket = ++m_catchUpAsked;
        Wake();
        m_served.wait(lock, [&] { return m_catchUpDone >= ticket || !m_running; });
    }
    else if (!m_running)
    {
        // CatchUp locks through Answer, so the mutex must be free here.
        lock.unlock();
        CatchUp(); // nobody else reads the line
        lock.lock();
    }
    m_filesDone.wait(lock, [this] { return m_filesInFlight == 0; });
    fn(m_engine);
}

} // namespace sim
