// SPDX-License-Identifier: Apache-2.0
#include "TcpLine.h"
#include "framework/Sync.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// Carries bytes to and from a printer over TCP, with deadlines kept on a monotonic clock that
// starts at its first use. Resolve must fill the address list before Connect walks it; Connect
// then leaves an open descriptor for Write, Read, FlushInput and CheckAlive. Those share the lost
// flag: once Broken sets it they refuse to touch the socket until Close or a new Connect clears
// it. Failures are recorded through Fail, and waits on the open socket go through WaitFor, which
// also watches the cancel event.
qint64 NowMs()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

QString AddressText(const sockaddr_storage& address)
{
    // Sized for the longest IPv6 text, so the same buffer also holds an IPv4 address.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        QString host = QString::fromLatin1(text);
        // A link-local address is named with its interface, as it was given.
        if (v6->sin6_scope_id != 0)
        {
            char name[IF_NAMESIZE] = {};
            // The interface may have gone since the lookup; its number is then shown in place of
            // its name.
            host += QLatin1Char('%')
                + (::if_indextoname(v6->sin6_scope_id, name) ? QString::fromLatin1(name) : QString::number(v6->sin6_scope_id));
        }
        // The brackets keep the port's colon apart from the colons inside the address.
        return QLatin1Char('[') + host + QStringLiteral("]:") + QString::number(ntohs(v6->sin6_port));
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(ntohs(v4->sin_port));
}

// A lookup that runs on a thread of its own, since getaddrinfo() cannot be bounded or cancelled:
// the caller waits for it with a deadline and its cancel, and a lookup left behind ends on its own
// and frees what it shares with the caller.
struct Lookup {
    // Guards done, result and found. The wake descriptor is set at construction and stays the
    // same, so it is read without the lock.
    std::mutex mutex;
    bool done = false;
    int result = 0;
    std::vector<std::pair<sockaddr_storage, socklen_t>> found;
    // An eventfd rather than a condition variable, because Resolve has to wait for it and for the
    // cancel descriptor in one poll().
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Runs when the last shared_ptr goes, in whichever of the two threads that is, so neither side
    // can find the descriptor closed while it still uses it.
    ~Lookup()
    {
        if (wake >= 0)
            ::close(wake);
    }
};

// Thread body of a lookup. It works on local data while getaddrinfo() blocks and takes the lock
// only to publish, so Resolve can keep testing done and give up on time.
void RunLookup(const std::shared_ptr<Lookup>& lookup, const QByteArray& host, quint16 port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int result = ::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &list);
    std::vector<std::pair<sockaddr_storage, socklen_t>> found;
    // The list is walked only on success. Families other than IPv4 and IPv6 are dropped, as
    // AddressText can print only these two.
    for (addrinfo* a = result == 0 ? list : nullptr; a; a = a->ai_next)
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && a->ai_addrlen <= sizeof(sockaddr_storage))
        {
            sockaddr_storage s{};
            std::memcpy(&s, a->ai_addr, a->ai_addrlen);
            found.emplace_back(s, socklen_t(a->ai_addrlen));
        }
    if (list)
        ::freeaddrinfo(list);
    std::lock_guard lock(lookup->mutex);
    // A lookup that succeeds but leaves no usable address is turned into an error, so a zero
    // result guarantees Resolve at least one entry.
    lookup->result = result == 0 && found.empty() ? EAI_NONAME : result;
    lookup->found = std::move(found);
    lookup->done = true;
    // An eventfd takes writes of exactly eight bytes. The count stays set, so a wake written
    // before Resolve begins to poll is not missed.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(lookup->wake, &one, sizeof one);
}

} // namespace

bool TcpLine::Cancelled() const
{
    return m_cancel && m_cancel->IsSet();
}

void TcpLine::SetCancel(std::shared_ptr<CEvent> cancel)
{
    m_cancel = std::move(cancel);
}

// Records the reason for LastFailure and its companions. It returns false in every case, so that a
// caller can record and return in one statement.
bool TcpLine::Fail(Failure failure, int error, int timeoutMs)
{
    m_failure = failure;
    m_nError = error;
    m_nTimeoutMs = timeoutMs;
    return false;
}

// Marks the connection lost and picks the reason from what was received so far. With 12 bytes
// received, an orderly close (error 0) gives Closed and ECONNRESET gives Reset; with none
// received, both give Busy. The descriptor stays open until Close.
void TcpLine::Broken(int error)
{
    m_bLost = true;
    // A printer that turns a client away closes or resets the connection before its first answer.
    const Failure failure = m_received == 0 ? Failure::Busy : error == 0 ? Failure::Closed : Failure::Reset;
    Fail(failure, error);
}

// Returns 1 when the socket has events, 0 when it has none or a signal interrupted the wait, and
// kCancelled when the cancel is set. A zero can come before timeoutMs is up, so Write, Read and
// WaitAcknowledged measure their own deadlines.
int TcpLine::WaitFor(short events, int timeoutMs, short& revents)
{
    revents = 0;
    // poll() skips an entry whose descriptor is negative, so the array keeps two entries even
    // without a cancel event.
    pollfd p[2] = {{m_fd, events, 0}, {m_cancel ? m_cancel->WakeDescriptor() : -1, POLLIN, 0}};
    // A cancel event without a descriptor cannot wake poll(). The wait is then cut to at most 50
    // ms, and the flag is read after it.
    const bool sliced = m_cancel && p[1].fd < 0;
    const int r = ::poll(p, 2, sliced ? std::min(timeoutMs, 50) : std::max(timeoutMs, 0));
    // Tested before poll's result, so a cancel wins even when the socket became ready at the same
    // moment.
    if (Cancelled())
        return kCancelled;
    if (r < 0)
        return errno == EINTR ? 0 : r;
    revents = p[0].revents;
    return revents ? 1 : 0;
}

bool TcpLine::Resolve(const ports::NetAddress& address, int timeoutMs)
{
    // Cleared first, so a failed Resolve leaves no addresses of an earlier host for Connect to
    // use.
    m_addresses.clear();
    // Holds the host as given until Connect replaces it with the numeric address it is trying.
    m_peer = address.HostPort();
    const QByteArray host = address.host.toUtf8();
    // An address literal is read at once, without a lookup.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With AI_NUMERICHOST a host name fails here without any network query, and the code goes on
    // to the threaded lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(address.port).constData(), &hints, &list) == 0)
    {
        for (addrinfo* a = list; a; a = a->ai_next)
            if (a->ai_addrlen <= sizeof(sockaddr_storage))
            {
                Resolved r{};
                std::memcpy(&r.address, a->ai_addr, a->ai_addrlen);
                r.length = socklen_t(a->ai_addrlen);
                m_addresses.push_back(r);
            }
        ::freeaddrinfo(list);
        return m_addresses.empty() ? Fail(Failure::NotResolved, EAI_NONAME) : true;
    }
    auto lookup = std::make_shared<Lookup>();
    if (lookup->wake < 0)
        return Fail(Failure::Failed, errno);
    // std::thread copies its arguments, so the detached thread owns its host text and a share of
    // the Lookup, even after this method has returned.
    std::thread(RunLookup, lookup, host, address.port).detach();
    const qint64 deadline = NowMs() + std::max(timeoutMs, 0);
    for (;;)
    {
        {
            // The result is tested before the deadline, so a lookup that finishes during the last
            // wait still counts.
            std::lock_guard lock(lookup->mutex);
            if (lookup->done)
            {
                if (lookup->result != 0)
                    return Fail(Failure::NotResolved, lookup->result);
                for (const auto& [a, length] : lookup->found)
                    m_addresses.push_back({a, length});
                return true;
            }
        }
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return Fail(Failure::NotResolved, EAI_AGAIN, timeoutMs);
        // The poll result is not needed: the next pass reads done, the clock and the cancel again,
        // whatever ended the wait.
        pollfd p[2] = {{lookup->wake, POLLIN, 0}, {m_cancel ? m_cancel->WakeDescriptor() : -1, POLLIN, 0}};
        ::poll(p, 2, int(std::min<qint64>(left, m_cancel && p[1].fd < 0 ? 50 : left)));
        if (Cancelled())
            return Fail(Failure::Cancelled);
    }
}

// Tries the addresses in turn and keeps the first that connects. When all fail, the recorded
// failure is that of the last one tried. The time-out applies to each address, so three silent
// addresses at 2000 ms can take about 6000 ms. The list is kept, so Connect can be called again
// without Resolve.
bool TcpLine::Connect(int timeoutMs)
{
    Close();
    m_failure = Failure::None;
    if (m_addresses.empty())
        return Fail(Failure::NotResolved, EAI_NONAME);
    for (const Resolved& target : m_addresses)
    {
        if (Cancelled())
            return Fail(Failure::Cancelled);
        m_peer = AddressText(target.address);
        // Non-blocking from the start, so connect() returns at once with EINPROGRESS and the
        // waiting is done in WaitFor.
        const int fd = ::socket(target.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            Fail(Failure::Failed, errno);
            continue;
        }
        const int one = 1;
        const int sendBuffer = kSendBuffer;
        // A silent peer is given up after about 15 + 3 × 5 = 30 seconds of idle time; the socket
        // then reports an error that CheckAlive can see.
        const int idle = kKeepIdleS, interval = kKeepIntervalS, count = kKeepCount;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
        int error = 0;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target.address), target.length) != 0)
        {
            error = errno;
            if (error == EINPROGRESS)
            {
                // WaitFor polls m_fd, so the new socket is lent to it for this wait only. Taking
                // it back afterwards keeps IsOpen false unless the connect succeeds.
                m_fd = fd;
                short revents = 0;
                const int r = WaitFor(POLLOUT, timeoutMs, revents);
                m_fd = -1;
                if (r == kCancelled)
                {
                    ::close(fd);
                    return Fail(Failure::Cancelled);
                }
                if (r == 0)
                {
                    ::close(fd);
                    Fail(Failure::ConnectTimedOut, ETIMEDOUT, timeoutMs);
                    continue;
                }
                // A writable socket only means that the attempt has ended; SO_ERROR tells whether
                // it succeeded, with 0 for a connection.
                socklen_t length = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        if (error != 0)
        {
            ::close(fd);
            if (error == ECONNREFUSED)
                Fail(Failure::Refused, error);
            else if (error == ETIMEDOUT)
                Fail(Failure::ConnectTimedOut, error, timeoutMs);
            else if (error == ENETUNREACH || error == EHOSTUNREACH || error == EADDRNOTAVAIL || error == ENETDOWN)
                Fail(Failure::Unreachable, error);
            else
                Fail(Failure::Failed, error);
            continue;
        }
        m_fd = fd;
        m_bLost = false;
        // Counted per connection, since Broken reads zero as a printer that has not yet answered.
        m_received = 0;
        m_failure = Failure::None;
        return true;
    }
    return false;
}

// May be called repeatedly. The last failure, the byte count and the resolved addresses stay
// readable afterwards.
void TcpLine::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_bLost = false;
}

// Polls the kernel's count of unacknowledged bytes until it reaches zero. The time-out limits a
// standstill, not the whole wait: a fall from 4000 to 2500 pending bytes starts the full stallMs
// again.
bool TcpLine::WaitAcknowledged(int stallMs)
{
    qint64 deadline = NowMs() + stallMs;
    int last = -1;
    for (;;)
    {
        int pending = 0;
        if (::ioctl(m_fd, SIOCOUTQ, &pending) != 0)
            return true; // the queue cannot be read: the bytes count as sent once written
        // Checked before the queue count, so a connection error is reported even if the queue
        // already looks empty. Reading SO_ERROR also clears it, hence the immediate call to
        // Broken.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0)
        {
            Broken(error);
            return false;
        }
        if (pending <= 0)
            return true;
        // The first pass has no earlier count to compare with, which is what last = -1 stands for.
        if (last >= 0 && pending < last)
            deadline = NowMs() + stallMs;
        last = pending;
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return Fail(Failure::WriteTimedOut, ETIMEDOUT, stallMs);
        // The connection's end shows as an error or hang-up; acknowledgements show in the queue.
        short revents = 0;
        // No poll event announces an acknowledgement, so the wait is at most 2 ms before the queue
        // is read again.
        const int r = WaitFor(POLLRDHUP, int(std::min<qint64>(left, 2)), revents);
        if (r == kCancelled)
            return Fail(Failure::Cancelled);
        if (r > 0 && (revents & (POLLERR | POLLHUP)))
        {
            error = 0;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            Broken(error ? error : ECONNRESET);
            return false;
        }
        // The peer has finished sending, but unread reply bytes may still precede its end mark;
        // CheckAlive decides by peeking.
        if (r > 0 && (revents & POLLRDHUP) && !CheckAlive())
            return false;
    }
}

// Feeds the socket until the kernel has taken all the bytes, then waits for their acknowledgement.
// False does not mean that nothing was sent: part of the data may already have reached the
// printer.
bool TcpLine::Write(const BYTE* bytes, size_t length, int timeoutMs)
{
    if (m_fd < 0 || m_bLost)
        return Fail(m_bLost ? m_failure : Failure::Failed);
    if (Cancelled())
        return Fail(Failure::Cancelled);
    // At least 1 ms, so that a zero or negative time-out still gives a valid stall limit.
    const int stallMs = std::max(timeoutMs, 1);
    qint64 deadline = NowMs() + stallMs;
    size_t done = 0;
    while (done < length)
    {
        // Without MSG_NOSIGNAL, sending on a connection closed by the peer would raise SIGPIPE and
        // by default end the process; here it comes back as EPIPE.
        const ssize_t n = ::send(m_fd, bytes + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
        {
            done += size_t(n);
            // Every accepted piece restarts the limit, so a long job may take far more than
            // timeoutMs as long as it moves on.
            deadline = NowMs() + stallMs;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            Broken(errno);
            return false;
        }
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return Fail(Failure::WriteTimedOut, ETIMEDOUT, stallMs);
        short revents = 0;
        const int r = WaitFor(POLLOUT, int(std::min<qint64>(left, 100)), revents);
        if (r == kCancelled)
            return Fail(Failure::Cancelled);
        // When POLLOUT is set as well, the loop goes round and send() itself reports the error.
        if (r > 0 && (revents & (POLLERR | POLLHUP)) && !(revents & POLLOUT))
        {
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
            Broken(error ? error : ECONNRESET);
            return false;
        }
    }
    return WaitAcknowledged(stallMs);
}

// Reads until the buffer is full, the line falls quiet or the total time ends. With firstMs 1000,
// gapMs 50 and totalMs 1000, a byte at 300 ms moves the limit to 350, while one at 980 ms moves it
// only to 1000. Bytes received before a failure are still returned, so callers must look at the
// count.
size_t TcpLine::Read(BYTE* buffer, size_t length, int firstMs, int gapMs, int totalMs)
{
    // A zero length must stop here, since recv() would return 0 for it and look like a closed
    // connection.
    if (m_fd < 0 || m_bLost || length == 0)
        return 0;
    if (Cancelled())
        return Fail(Failure::Cancelled), 0;
    const qint64 start = NowMs();
    const qint64 totalDeadline = start + std::max(totalMs, 0);
    qint64 nextDeadline = std::min(start + std::max(firstMs, 0), totalDeadline);
    size_t got = 0;
    while (got < length)
    {
        const ssize_t n = ::recv(m_fd, buffer + got, length - got, MSG_DONTWAIT);
        if (n > 0)
        {
            got += size_t(n);
            m_received += n;
            // A negative gap turns off the quiet test and leaves only the total deadline.
            nextDeadline = gapMs >= 0 ? std::min(NowMs() + gapMs, totalDeadline) : totalDeadline;
            continue;
        }
        if (n == 0)
        {
            Broken(0);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            Broken(errno);
            break;
        }
        const qint64 left = nextDeadline - NowMs();
        if (left <= 0)
        {
            // Silence is a failure only when nothing came; after some bytes it simply marks the
            // end of the reply.
            if (got == 0)
                Fail(Failure::NoReply, ETIMEDOUT, firstMs);
            break;
        }
        short revents = 0;
        // Error events need no test here, because the next recv() returns the error or the end of
        // the stream.
        const int r = WaitFor(POLLIN, int(left), revents);
        if (r == kCancelled)
        {
            Fail(Failure::Cancelled);
            break;
        }
    }
    return got;
}

void TcpLine::FlushInput()
{
    if (m_fd < 0 || m_bLost)
        return;
    BYTE scrap[4096];
    // Stops after 64 KiB, or 16 full buffers, so a printer that keeps sending cannot hold the
    // caller here.
    for (size_t drained = 0; drained < 64 * 1024;)
    {
        const ssize_t n = ::recv(m_fd, scrap, sizeof scrap, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
        {
            Broken(0);
            return;
        }
        if (n < 0)
            return;
        drained += size_t(n);
        // Discarded bytes count as an answer too, so a later break is reported as Closed or Reset
        // rather than Busy.
        m_received += n;
    }
}

bool TcpLine::CheckAlive()
{
    if (m_fd < 0 || m_bLost)
        return false;
    pollfd p{m_fd, short(POLLIN | POLLRDHUP), 0};
    // A zero time-out makes this a look without waiting; no event means no sign of a broken
    // connection.
    if (::poll(&p, 1, 0) <= 0)
        return true;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
        Broken(error ? error : ECONNRESET);
        return false;
    }
    if (p.revents & (POLLIN | POLLRDHUP))
    {
        BYTE peek = 0;
        // MSG_PEEK leaves the byte in place for the next Read. A result of 0 means that the peer
        // has closed and no data is left.
        const ssize_t n = ::recv(m_fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            Broken(n == 0 ? 0 : errno);
            return false;
        }
    }
    return true;
}
