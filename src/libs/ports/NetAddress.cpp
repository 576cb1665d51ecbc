// SPDX-License-Identifier: Apache-2.0
#include "NetAddress.h"
#include "framework/IniFile.h"
#include "libs/registry/RegHnd.h"

#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <algorithm>

namespace ports {
namespace {

const QString kPortsSection = QStringLiteral("Ports");

// Returns false so that a bool function can refuse in one statement; the functions that return an
// optional discard it with a comma and give nullopt. A null why drops the text.
bool Refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// A DNS name: labels of letters, digits and '-' (not at either end), at most 63 characters each,
// 253 in all. Anything else (spaces, '/', '@', '%') is refused before it reaches the resolver.
bool IsHostName(const QString& host)
{
    // One character, or up to 61 between two that are no '-', which makes the 63 of a DNS label.
    // Labels may be all digits, so a dotted IPv4 address passes here too.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    // One final dot, the mark of a fully qualified name, is allowed. A second one leaves an empty
    // label, which the pattern refuses, as it does for "a..b".
    const QString trimmed = host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
    const QStringList labels = trimmed.split(QLatin1Char('.'));
    return std::all_of(labels.begin(), labels.end(), [](const QString& l) { return label.match(l).hasMatch(); });
}

// A Linux interface's name (eth0, wlp2s0, br-lan) or index: at most 15 characters, none that a
// shell or a path would read.
bool IsInterfaceName(const QString& zone)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]{0,14}$"));
    return name.match(zone).hasMatch();
}

// The number of a NETn name, 1 to 9999, or 0 when the name is none. NET0, NET01, NET10000 and net1
// all give 0.
int NetNumber(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^NET([1-9][0-9]{0,3})$"));
    const auto m = re.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QString NetAddress::HostPort() const
{
    // The brackets keep the colons of an IPv6 address apart from the one before the port: ::1 and
    // 9100 give [::1]:9100.
    return (ipv6 ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':') + QString::number(port);
}

QString NetAddress::Url() const
{
    return QStringLiteral("tcp://") + HostPort();
}

// Each branch fills the host and leaves the port as text, which is checked once for both at the
// end. An empty port text keeps the default of NetAddress.
std::optional<NetAddress> ParseNetAddress(const QString& text, QString* why)
{
    const QString scheme = QStringLiteral("tcp://");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return Refuse(why, QStringLiteral("\"%1\" is no network address (tcp://HOST[:PORT])").arg(text)), std::nullopt;
    QString rest = text.mid(scheme.size());
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    NetAddress address;
    QString portText;
    if (rest.startsWith(QLatin1Char('[')))
    {
        const int close = int(rest.indexOf(QLatin1Char(']')));
        if (close < 0)
            return Refuse(why, QStringLiteral("\"%1\": the IPv6 address has no closing bracket").arg(text)), std::nullopt;
        // For [::1]:9100 the bracket closes at index 4: the host is the 3 characters from index 1,
        // and ":9100" is left for the port.
        address.host = rest.mid(1, close - 1);
        address.ipv6 = true;
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return Refuse(why, QStringLiteral("\"%1\": only a port may follow the address").arg(text)), std::nullopt;
        portText = after.mid(1);
        // Without this test a lone ':' would give an empty port text and pass as the default port.
        if (after == QLatin1String(":"))
            return Refuse(why, QStringLiteral("\"%1\": the port is missing after ':'").arg(text)), std::nullopt;
        // A link-local address names the interface it is reached on: [fe80::1%eth0], or as URIs
        // write it, [fe80::1%25eth0].
        const int percent = int(address.host.indexOf(QLatin1Char('%')));
        // inet_pton takes no interface, so the address is parsed without it and the interface is
        // checked on its own.
        const QString literal = percent < 0 ? address.host : address.host.left(percent);
        QString zone = percent < 0 ? QString() : address.host.mid(percent + 1);
        // %25eth0 gives the zone "25eth0" and then "eth0". A zone that is just "25" is kept, as it
        // may be an interface's index.
        if (zone.startsWith(QLatin1String("25")) && zone.size() > 2)
            zone = zone.mid(2);
        in6_addr parsed{};
        if (::inet_pton(AF_INET6, literal.toLatin1().constData(), &parsed) != 1)
            return Refuse(why, QStringLiteral("\"%1\": [%2] is no IPv6 address").arg(text, literal)), std::nullopt;
        if (percent >= 0)
        {
            // An empty zone, as in [fe80::1%], is refused here too, because the pattern wants at
            // least one character.
            if (!IsInterfaceName(zone))
                return Refuse(why, QStringLiteral("\"%1\": %2 is no network interface's name").arg(text, zone)), std::nullopt;
            if (!IN6_IS_ADDR_LINKLOCAL(&parsed))
                return Refuse(why, QStringLiteral("\"%1\": only a link-local address (fe80::…) names its interface").arg(text)),
                       std::nullopt;
            // Both spellings end up with a single '%' in the host, so fe80::1%25eth0 is stored as
            // fe80::1%eth0.
            address.host = literal + QLatin1Char('%') + zone;
        }
    }
    else
    {
        // With two or more colons it would be unclear which one starts the port, so the text is
        // refused rather than split at a guess.
        const int colons = int(rest.count(QLatin1Char(':')));
        if (colons > 1)
            return Refuse(why, QStringLiteral("\"%1\": an IPv6 address is written in brackets (tcp://[::1]:9100)").arg(text)),
                   std::nullopt;
        const int colon = int(rest.indexOf(QLatin1Char(':')));
        address.host = colon >= 0 ? rest.left(colon) : rest;
        if (colon >= 0)
        {
            portText = rest.mid(colon + 1);
            if (portText.isEmpty())
                return Refuse(why, QStringLiteral("\"%1\": the port is missing after ':'").arg(text)), std::nullopt;
        }
        if (address.host.isEmpty())
            return Refuse(why, QStringLiteral("\"%1\" names no host").arg(text)), std::nullopt;
        if (!IsHostName(address.host))
            return Refuse(why, QStringLiteral("\"%1\": %2 is no host name or IPv4 address").arg(text, address.host)), std::nullopt;
    }
    if (!portText.isEmpty())
    {
        bool ok = false;
        const int port = portText.toInt(&ok);
        // toInt also takes a sign and surrounding blanks, so "+9100" would pass without this test.
        // A number too large for an int clears ok.
        const bool digits = std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
        if (!ok || !digits || port < 1 || port > 65535)
            return Refuse(why, QStringLiteral("\"%1\": the port is a number from 1 to 65535").arg(text)), std::nullopt;
        address.port = quint16(port);
    }
    return address;
}

bool IsNetPortName(const CString& name)
{
    return NetNumber(name.ToQString()) > 0;
}

bool IsNetworkPort(const CString& name)
{
    // Looks at the scheme only: an address that ParseNetAddress refuses still counts as a network
    // port, and its reason comes out when the address is read.
    return IsNetPortName(name) || name.ToQString().startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
}

std::optional<NetAddress> NetAddressForPort(const CString& name, QString* why)
{
    // Whatever is no NETn name is read as an address, so a name of another kind fails with the
    // parser's message.
    if (!IsNetPortName(name))
        return ParseNetAddress(name.ToQString(), why);
    const auto map = CRegHnd().ReadPortMap();
    const auto it = map.find(name);
    if (it == map.end())
        return Refuse(why, QStringLiteral("the port %1 is not in the [Ports] section of the registry file (%2)")
                               .arg(name.ToQString(), CRegHnd::LocateRegistryFile().ToQString())),
               std::nullopt;
    // Kept apart from *why so that the message can first name the port whose entry is wrong. The
    // empty result of the parse is then what is returned.
    QString reason;
    const auto address = ParseNetAddress(it->second.ToQString(), &reason);
    if (!address)
        Refuse(why, QStringLiteral("the port %1 in the [Ports] section: %2").arg(name.ToQString(), reason));
    return address;
}

std::vector<NetPrinter> ListNetPrinters()
{
    std::vector<NetPrinter> list;
    for (const auto& [name, address] : CRegHnd().ReadPortMap())
        if (IsNetPortName(name))
            list.push_back({name, address.ToQString()});
    // Sorted by number because text order would put NET10 before NET2.
    std::sort(list.begin(), list.end(), [](const NetPrinter& a, const NetPrinter& b) {
        return NetNumber(a.name.ToQString()) < NetNumber(b.name.ToQString());
    });
    return list;
}

CString NextNetPortName()
{
    const auto map = CRegHnd().ReadPortMap();
    // Gaps are filled first: with NET1 and NET3 in use the result is NET2. The name is not
    // reserved, it stays free until an entry is saved under it.
    for (int n = 1;; ++n)
        if (const CString name(QStringLiteral("NET%1").arg(n)); !map.count(name))
            return name;
}

bool SaveNetPrinter(const CString& name, const QString& host, int port, QString* why)
{
    if (!IsNetPortName(name))
        return Refuse(why, QStringLiteral("a network printer is named NET1, NET2, … (not \"%1\")").arg(name.ToQString()));
    if (port < 1 || port > 65535)
        return Refuse(why, QStringLiteral("the port is a number from 1 to 65535"));
    const QString trimmed = host.trimmed();
    // An IPv6 address may be given bare: ::1 has two colons and gets its brackets here.
    // "printer:9100" has one, gets none, and is refused by the parser once the port is added and
    // makes two.
    const bool ipv6 = trimmed.count(QLatin1Char(':')) > 1 && !trimmed.startsWith(QLatin1Char('['));
    // Put together, not by arg(): an interface given by its number (fe80::1%2) reads as a place marker.
    const QString url = QStringLiteral("tcp://") + (ipv6 ? QLatin1Char('[') + trimmed + QLatin1Char(']') : trimmed)
        + QLatin1Char(':') + QString::number(port);
    QString reason;
    // The parse serves only as a check, made before the file is touched; what gets stored is the
    // url text itself.
    if (!ParseNetAddress(url, &reason))
        return Refuse(why, reason);
    const QString file = CRegHnd::LocateRegistryFile().ToQString();
    QString error;
    const bool saved = CIniFile::Update(file, [&](CIniFile& ini) {
        // The key keeps the spelling it has in the file (names compare without case there).
        QString key = name.ToQString();
        // Taking over the key as the file spells it replaces an entry such as net1 instead of
        // adding NET1 beside it. When no key matches, the name is added as given.
        for (const QString& existing : ini.Keys(kPortsSection))
            if (existing.compare(key, Qt::CaseInsensitive) == 0)
                key = existing;
        ini.SetValue(kPortsSection, key, url);
    }, &error);
    if (!saved)
        return Refuse(why, QStringLiteral("%1 cannot be written: %2").arg(file, error));
    return true;
}

} // namespace ports
