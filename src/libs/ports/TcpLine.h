// SPDX-License-Identifier: Apache-2.0
#pragma once
// A byte line on a TCP connection to a printer's raw print port. Non-blocking underneath: the name
// lookup, the connect, every write and every read have a deadline, and every wait also wakes on the
// cancel event handed to the line. A write counts as done when the printer's side has acknowledged
// its bytes, so a printer that stops reading (out of paper) fails the write in time. The connection
// keeps TCP keep-alive on, so a link kept between jobs that has died is seen as lost.

#include "ByteLine.h"
#include "NetAddress.h"
#include <QString>
#include <sys/socket.h>
#include <vector>

class TcpLine : public ByteLine {
public:
    // Why the last operation failed. Busy: the printer closed or reset the connection before it
    // ever answered (raw print ports serve one client at a time and turn a second one away).
    enum class Failure {
        None,
        NotResolved,
        Refused,
        ConnectTimedOut,
        Unreachable,
        Busy,
        Closed,
        Reset,
        WriteTimedOut,
        NoReply,
        Cancelled,
        Failed,
    };

    TcpLine() = default;
    ~TcpLine() override { Close(); }
    TcpLine(const TcpLine&) = delete;
    TcpLine& operator=(const TcpLine&) = delete;

    // Looks the host up (an address literal needs no lookup); the addresses found are kept for
    // Connect. The lookup runs aside and is waited for at most timeoutMs.
    bool Resolve(const ports::NetAddress& address, int timeoutMs);
    // Connects to the addresses Resolve found, in order, each within timeoutMs.
    bool Connect(int timeoutMs);
    bool IsResolved() const { return !m_addresses.empty(); }

    bool IsOpen() const override { return m_fd >= 0; }
    bool IsLost() const override { return m_bLost; }
    void Close() override;
    void SetCancel(std::shared_ptr<CEvent> cancel) override;
    bool Write(const BYTE* bytes, size_t length, int timeoutMs) override;
    size_t Read(BYTE* buffer, size_t length, int firstMs, int gapMs, int totalMs) override;
    void FlushInput() override;
    bool CheckAlive() override;

    Failure LastFailure() const { return m_failure; }
    int LastError() const { return m_nError; }
    // The time-out that ran out in the last failure, ms.
    int LastTimeoutMs() const { return m_nTimeoutMs; }
    // The address connected to (or last tried), as messages name it.
    QString PeerText() const { return m_peer; }
    qint64 BytesReceived() const { return m_received; }

    // The most a written byte may wait unacknowledged in the send buffer: a small buffer keeps the
    // progress near what the printer took.
    static constexpr int kSendBuffer = 16 * 1024;
    // Keep-alive: first probe after this idle time, then every interval, given up after count.
    static constexpr int kKeepIdleS = 15, kKeepIntervalS = 5, kKeepCount = 3;

private:
    static constexpr int kCancelled = -2;
    // poll() on the socket and the cancel: poll's result for the socket, or kCancelled.
    int WaitFor(short events, int timeoutMs, short& revents);
    bool Cancelled() const;
    bool Fail(Failure failure, int error = 0, int timeoutMs = 0);
    // A send or receive error: the connection is lost.
    void Broken(int error);
    // Waits until the printer's side has acknowledged every byte sent.
    bool WaitAcknowledged(int stallMs);

    struct Resolved {
        sockaddr_storage address;
        socklen_t length;
    };
    std::vector<Resolved> m_addresses;
    int m_fd = -1;
    bool m_bLost = false;
    Failure m_failure = Failure::None;
    int m_nError = 0;
    int m_nTimeoutMs = 0;
    qint64 m_received = 0;
    QString m_peer;
    std::shared_ptr<CEvent> m_cancel;
};
