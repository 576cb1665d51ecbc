// SPDX-License-Identifier: Apache-2.0
#include "NetScan.h"
#include "PortProtocol.h"
#include "framework/Sync.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ports {
namespace {

// Finds printers by running many non-blocking connections through one poll loop on the calling
// thread. ParseScanRange turns the range into a list of addresses, and ScanForPrinters takes that
// list and keeps a Probe for each connection under way. A probe first waits to connect, then is
// sent the query and waits for the reply, with a new deadline for each stage. A reply of exactly
// one byte makes a hit; any other end just closes the probe. Times are measured on one shared
// clock, so deadlines can be compared with each other.
qint64 NowMs()
{
    // Started by the first call. The clock is monotonic, so setting the system time during a scan
    // does not move the deadlines.
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

bool Refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// One address being tried: connecting, then waiting for the model code.
struct Probe {
    // In host byte order, so that addresses can be counted up and sorted; it is converted only for
    // connect.
    quint32 address = 0;
    // -1 marks a probe that is finished and waits to be removed from the list.
    int fd = -1;
    bool connected = false;
    // The end of the current stage: first for the connection, then for the reply.
    qint64 deadline = 0;
};

} // namespace

QString ScanHit::AddressText() const
{
    // The highest byte comes first: 0xC0A80101 reads 192.168.1.1.
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 0xFF).arg((address >> 8) & 0xFF).arg(address & 0xFF);
}

std::optional<std::vector<quint32>> ParseScanRange(const QString& cidr, QString* why)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})/(\\d{1,2})$"));
    const auto m = re.match(cidr.trimmed());
    if (!m.hasMatch())
        return Refuse(why, QStringLiteral("\"%1\" is no IPv4 range (A.B.C.D/N, such as 192.168.1.0/24)").arg(cidr)), std::nullopt;
    quint32 base = 0;
    for (int i = 1; i <= 4; ++i)
    {
        // The pattern lets three digits through, up to 999, so the size of each byte is checked
        // here.
        const int octet = m.captured(i).toInt();
        if (octet > 255)
            return Refuse(why, QStringLiteral("\"%1\": %2 is no address byte (0-255)").arg(cidr, QString::number(octet))), std::nullopt;
        base = (base << 8) | quint32(octet);
    }
    const int prefix = m.captured(5).toInt();
    if (prefix > 32)
        return Refuse(why, QStringLiteral("\"%1\": the prefix is 0-32").arg(cidr)), std::nullopt;
    if (prefix < kWidestScanPrefix)
        return Refuse(why, QStringLiteral("\"%1\" is too wide: a scan takes at most a /%2 (%3 addresses)")
                               .arg(cidr)
                               .arg(kWidestScanPrefix)
                               .arg(1 << (32 - kWidestScanPrefix))),
               std::nullopt;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for 0. A /24 gives
    // 0xFFFFFF00.
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    const quint32 first = base & mask, last = first | ~mask;
    std::vector<quint32> addresses;
    const bool whole = prefix >= 31;
    for (quint64 a = first + (whole ? 0 : 1); a <= quint64(last) - (whole ? 0 : 1); ++a)
        addresses.push_back(quint32(a));
    return addresses;
}

std::vector<ScanHit> ScanForPrinters(const std::vector<quint32>& addresses, const ScanOptions& options)
{
    std::vector<ScanHit> hits;
    std::vector<Probe> probes;
    size_t next = 0;
    const BYTE query[] = {protocol::kGs, protocol::kIdent, protocol::kIdModel};
    const auto cancelled = [&] { return options.cancel && options.cancel->IsSet(); };
    const auto start = [&](quint32 address) {
        Probe p;
        p.address = address;
        p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (p.fd < 0)
            return;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(options.port);
        to.sin_addr.s_addr = htonl(address);
        const int r = ::connect(p.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // EINPROGRESS is the normal answer of a non-blocking connect. One that succeeds at once
        // takes the same path, as poll then reports the socket writable.
        if (r != 0 && errno != EINPROGRESS)
        {
            ::close(p.fd);
            return;
        }
        p.deadline = NowMs() + options.connectTimeoutMs;
        probes.push_back(p);
    };
    const auto finish = [](Probe& p) {
        // Closed at once with a reset: a printer is not left holding a half-open client.
        const linger abort{1, 0};
        ::setsockopt(p.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(p.fd);
        // Only marked here: the list is cleaned after the loop over it, so that indexes stay
        // valid.
        p.fd = -1;
    };
    while ((next < addresses.size() || !probes.empty()) && !cancelled())
    {
        // Refills the places that finished probes left. The lower bound of 1 matters: with 0 no
        // probe would start and the outer loop would not end.
        while (next < addresses.size() && int(probes.size()) < std::max(1, options.atOnce))
            start(addresses[next++]);
        // Built in the order of the probes, so fds[i] belongs to probes[i] until the list is
        // cleaned at the end of the round.
        std::vector<pollfd> fds;
        for (const Probe& p : probes)
            fds.push_back({p.fd, short(p.connected ? POLLIN : POLLOUT), 0});
        // The wake descriptor goes last, behind the probes. poll skips an entry of -1, so no
        // cancel event needs no special case.
        const int wake = options.cancel ? options.cancel->WakeDescriptor() : -1;
        fds.push_back({wake, POLLIN, 0});
        // The wait ends at the nearest deadline, after one second at most. A deadline already past
        // gives 0, as a negative time would make poll wait without limit. A cancel event without a
        // descriptor cannot wake poll, so it is looked at every 50 ms.
        qint64 soonest = NowMs() + 1000;
        for (const Probe& p : probes)
            soonest = std::min(soonest, p.deadline);
        ::poll(fds.data(), nfds_t(fds.size()), int(std::clamp<qint64>(soonest - NowMs(), 0, wake < 0 && options.cancel ? 50 : 1000)));
        const qint64 now = NowMs();
        for (size_t i = 0; i < probes.size(); ++i)
        {
            Probe& p = probes[i];
            const short revents = fds[i].revents;
            if (!p.connected && revents)
            {
                // poll reports a failed connect as well as a finished one; SO_ERROR tells them
                // apart.
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                // MSG_NOSIGNAL turns a connection already closed by the other side into an error
                // instead of a SIGPIPE, which would end the process.
                if (error != 0 || ::send(p.fd, query, sizeof query, MSG_NOSIGNAL) != ssize_t(sizeof query))
                {
                    finish(p);
                    continue;
                }
                p.connected = true;
                p.deadline = now + options.replyTimeoutMs;
                continue;
            }
            if (p.connected && revents)
            {
                // Room for two bytes, though a printer sends one: a longer answer then shows as n
                // == 2 and is no hit.
                BYTE reply[2] = {};
                const ssize_t n = ::recv(p.fd, reply, sizeof reply, MSG_DONTWAIT);
                if (n == 1)
                    hits.push_back({p.address, reply[0]});
                // With EAGAIN or EINTR nothing was read, and the probe stays open for another
                // round. A close by the other side (0) or a real error ends it.
                if (n >= 0 || (errno != EAGAIN && errno != EINTR))
                    finish(p);
                continue;
            }
            // Reached only by probes without an event, so an answer that arrives right at the
            // deadline still counts.
            if (now >= p.deadline)
                finish(p);
        }
        probes.erase(std::remove_if(probes.begin(), probes.end(), [](const Probe& p) { return p.fd < 0; }), probes.end());
    }
    // Probes are left here only after a cancel; their sockets still have to be closed. The hits
    // found so far are returned.
    for (Probe& p : probes)
        finish(p);
    // Replies come in whatever order the printers answer.
    std::sort(hits.begin(), hits.end(), [](const ScanHit& a, const ScanHit& b) { return a.address < b.address; });
    return hits;
}

} // namespace ports
