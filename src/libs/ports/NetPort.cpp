// SPDX-License-Identifier: Apache-2.0
#include "NetPort.h"

#include <cstring>
#include <netdb.h>

// Drives a printer over a TCP connection by handing its own line to the base class, which then
// talks through it. BindPrinter must come first: it looks up the address, resolves it and
// connects, while Reconnect reuses what the line has resolved. Failures come from two places, the
// address problem kept here and the line's last failure, and LastFailure and DescribeLastFailure
// look at the address problem first. DescribeNetFailure needs no port object and turns a failure
// into a sentence.
CPvNetComAm::CPvNetComAm()
{
    UseLine(&m_line);
}

// The line is a member and is destroyed before the base class, so the base must let go of it here.
CPvNetComAm::~CPvNetComAm()
{
    UseLine(nullptr);
}

BOOL CPvNetComAm::BindPrinter(const CString& portName)
{
    // The old connection and the old address problem go first, so that neither outlives a change
    // of port.
    m_line.Close();
    m_strAddressProblem.clear();
    QString why;
    const std::optional<ports::NetAddress> address = ports::NetAddressForPort(portName, &why);
    // The binding is set even when there is no address, with an empty one, so that a message about
    // the failure can name the port that was asked for.
    SetBinding(portName, address ? CString(address->Url()) : CString());
    if (!address)
    {
        m_strAddressProblem = why;
        m_address = ports::NetAddress();
        return FALSE;
    }
    m_address = *address;
    // Resolving and connecting have separate time limits: the constant kResolveTimeoutMs here, the
    // adjustable connect time-out below.
    if (!m_line.Resolve(m_address, kResolveTimeoutMs))
        return FALSE;
    return m_line.Connect(m_nConnectTimeoutMs) ? TRUE : FALSE;
}

BOOL CPvNetComAm::Reconnect()
{
    if (!m_line.IsResolved())
        return FALSE;
    return m_line.Connect(m_nConnectTimeoutMs) ? TRUE : FALSE;
}

void CPvNetComAm::Disconnect()
{
    m_line.Close();
}

TcpLine::Failure CPvNetComAm::LastFailure() const
{
    // Without an address the line was never tried, so its own last failure would tell nothing
    // about this port.
    return m_strAddressProblem.isEmpty() ? m_line.LastFailure() : TcpLine::Failure::NotResolved;
}

bool CPvNetComAm::IsTransferFailure(TcpLine::Failure failure)
{
    // Busy, NoReply and Cancelled do not count as a cut transfer, nor do the failures to resolve
    // or connect.
    return failure == TcpLine::Failure::Reset || failure == TcpLine::Failure::Closed
        || failure == TcpLine::Failure::WriteTimedOut;
}

CString CPvNetComAm::DescribeLastFailure() const
{
    if (!m_strAddressProblem.isEmpty())
        return CString(QStringLiteral("%1: %2").arg(GetPrinterName().ToQString(), m_strAddressProblem));
    const QString name = GetPrinterName().ToQString();
    // Until the line has a peer to show, the address from the port's name or entry stands in.
    const QString where = m_line.PeerText().isEmpty() ? m_address.HostPort() : m_line.PeerText();
    // A port named by its address is shown once; a NETn name is followed by its address in
    // brackets.
    const QString printer = name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)
                                ? where
                                : QStringLiteral("%1 (%2)").arg(name, where);
    return DescribeNetFailure(m_line.LastFailure(), printer, m_address.host, m_line.LastError(), m_line.LastTimeoutMs());
}

CString DescribeNetFailure(TcpLine::Failure failure, const QString& printer, const QString& host, int error, int timeoutMs)
{
    // An error of 0 means there is no system error to quote, and the cause stays empty.
    const QString cause = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    QString text;
    // There is no default: None, or a value without a case, gives an empty text.
    switch (failure)
    {
    case TcpLine::Failure::None:
        break;
    case TcpLine::Failure::NotResolved:
        // A time-out other than 0 selects the first wording. Otherwise the error is a getaddrinfo
        // code, not an errno value, and needs gai_strerror. Both values go into one arg call,
        // since a host such as fe80::1%2 would be read as a place marker by a second one.
        text = timeoutMs ? QStringLiteral("The printer's name %1 could not be resolved within %2 ms").arg(host, QString::number(timeoutMs))
                         : QStringLiteral("The printer's name %1 could not be resolved (%2)")
                               .arg(host, QString::fromLocal8Bit(::gai_strerror(error)));
        break;
    case TcpLine::Failure::Refused:
        text = QStringLiteral("Nothing listens at %1: connection refused (is it the printer's address and raw print port?)").arg(printer);
        break;
    case TcpLine::Failure::ConnectTimedOut:
        text = QStringLiteral("No answer from %1 within %2 ms: the connection timed out (printer off, wrong address, or a firewall)")
                   .arg(printer, QString::number(timeoutMs));
        break;
    case TcpLine::Failure::Unreachable:
        text = QStringLiteral("%1 cannot be reached: %2").arg(printer, cause);
        break;
    case TcpLine::Failure::Busy:
        text = QStringLiteral("The printer at %1 closed the connection before answering: it serves one client at a time "
                              "and is busy with another client")
                   .arg(printer);
        break;
    case TcpLine::Failure::Closed:
        text = QStringLiteral("The printer at %1 closed the connection during the transfer").arg(printer);
        break;
    case TcpLine::Failure::Reset:
        text = QStringLiteral("The connection to %1 was reset during the transfer (%2)").arg(printer, cause);
        break;
    case TcpLine::Failure::WriteTimedOut:
        text = QStringLiteral("The printer at %1 took no data for %2 ms (out of paper or its cover open?)").arg(printer, QString::number(timeoutMs));
        break;
    case TcpLine::Failure::NoReply:
        text = QStringLiteral("The printer at %1 gave no reply within %2 ms (it may be busy with another client)")
                   .arg(printer, QString::number(timeoutMs));
        break;
    case TcpLine::Failure::Cancelled:
        text = QStringLiteral("The connection to %1 was cancelled").arg(printer);
        break;
    case TcpLine::Failure::Failed:
        text = QStringLiteral("The connection to %1 failed: %2").arg(printer, cause);
        break;
    }
    return CString(text);
}
