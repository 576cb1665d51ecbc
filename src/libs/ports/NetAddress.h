// SPDX-License-Identifier: Apache-2.0
#pragma once
// Network printers on a raw TCP print port: their addresses (tcp://HOST[:PORT], 9100 when left out;
// an IPv4 address, an IPv6 address in brackets (a link-local one with its interface, [fe80::1%eth0])
// or a host name) and their port names (NET1, NET2, …,
// mapped to an address in the registry file's [Ports] section).

#include "framework/CString.h"
#include <QString>
#include <optional>
#include <vector>

namespace ports {

constexpr quint16 kRawPrintPort = 9100;

struct NetAddress {
    QString host; // as written, without the brackets of an IPv6 address; a link-local one with its
                  // interface, fe80::1%eth0
    quint16 port = kRawPrintPort;
    bool ipv6 = false;
    // HOST:PORT, [HOST]:PORT for IPv6: how messages name the printer.
    QString HostPort() const;
    // tcp://HOST:PORT.
    QString Url() const;
};

// Reads tcp://HOST[:PORT]; nothing, with the reason in *why, for anything else (another scheme, a
// path, user information, an IPv6 address without brackets, a port outside 1-65535, a host name
// that is no DNS name).
std::optional<NetAddress> ParseNetAddress(const QString& text, QString* why = nullptr);

// NET followed by a number from 1 (the names the [Ports] section gives network printers).
bool IsNetPortName(const CString& name);
// A port the network road serves: a NETn name or a tcp:// address.
bool IsNetworkPort(const CString& name);

// The address a network port stands for: a tcp:// address itself, or the [Ports] entry of a NETn
// name. Nothing, with the reason, when the name has no entry or its entry is no address.
std::optional<NetAddress> NetAddressForPort(const CString& name, QString* why = nullptr);

struct NetPrinter {
    CString name;    // NET1
    QString address; // the [Ports] entry, tcp://HOST[:PORT]
};
// The network printers of the [Ports] section, by number.
std::vector<NetPrinter> ListNetPrinters();

// Adds or replaces name = tcp://host:port in the [Ports] section of the registry file, in one atomic
// write that keeps every other line. False with the reason when the name is no NETn name, the
// address is refused, or the file cannot be written.
bool SaveNetPrinter(const CString& name, const QString& host, int port, QString* why = nullptr);
// The first NETn name the [Ports] section does not use.
CString NextNetPortName();

} // namespace ports
