// SPDX-License-Identifier: Apache-2.0
#pragma once
// The network printer library: a printer on a raw TCP print port (tcp://HOST[:PORT], or a NETn name
// of the [Ports] section). It speaks the USB printer's protocol (model code, status, packets) over
// the connection, so everything that drives a CPvComAm drives it.

#include "NetAddress.h"
#include "TcpLine.h"
#include "UsbPort.h"

class CPvNetComAm : public CPvComAm {
public:
    // The bounds of the connection's waits, ms.
    static constexpr int kDefaultConnectTimeoutMs = 3000;
    static constexpr int kResolveTimeoutMs = 10000;

    CPvNetComAm();
    ~CPvNetComAm() override;

    // Looks up the port's address (the host name is resolved here, once) and connects. The port is
    // a NETn name or a tcp:// address.
    BOOL BindPrinter(const CString& portName) override;
    // Connects again to the address the last BindPrinter resolved, without a new lookup.
    BOOL Reconnect();
    void Disconnect();

    void SetConnectTimeout(int ms) { m_nConnectTimeoutMs = ms > 0 ? ms : kDefaultConnectTimeoutMs; }
    int GetConnectTimeout() const { return m_nConnectTimeoutMs; }

    // Why the last connect, write or query failed (None while all went well).
    TcpLine::Failure LastFailure() const;
    // The last failure in the user's words, naming the printer and the cause.
    CString DescribeLastFailure() const;
    // TRUE when the failure cuts a transfer (the printer may hold part of it) rather than finding no
    // printer: a reset or close once the printer had answered, or a write the printer stopped taking.
    static bool IsTransferFailure(TcpLine::Failure failure);

private:
    TcpLine m_line;
    ports::NetAddress m_address;
    QString m_strAddressProblem; // BindPrinter's reason when the port gives no address
    int m_nConnectTimeoutMs = kDefaultConnectTimeoutMs;
};

// A failure in the user's words. `printer` names it ("NET1 (192.168.1.50:9100)").
CString DescribeNetFailure(TcpLine::Failure failure, const QString& printer, const QString& host, int error, int timeoutMs);
