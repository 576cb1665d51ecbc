// SPDX-License-Identifier: Apache-2.0
#include "PortTestRig.h"
#include "framework/Sync.h"
#include "libs/ports/NetPort.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing_support::PumpUntil;

namespace {

// Exercises network printer ports, from reading an address to transfers that break off. The tests
// of address text and of the [Ports] lines need no connection. The later ones mostly start an
// emulated printer on the loopback interface through NetSetup, which writes its address to the
// registry file, so that BindPrinter("NET1") goes from name to [Ports] line to URL to socket.
// Queries and UsbWrite() then use that link, and LastFailure() and DescribeLastFailure() tell what
// stopped them. SilentListener serves where a connect must hang unanswered. The rig must be
// running before a port binds, because its TCP port number is known only then.
TEST(NetAddressTest, ReadsHostsPortsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        const char* host; // nullptr: refused
        // An address without a port gets 9100. Refused rows put 0 here, which the loop does not
        // look at.
        quint16 port;
        bool ipv6;
    };
    // Several rows sit right beside a limit: 65536 is one past the largest port a quint16 holds, 0
    // is no port to connect to, and "+80" is refused although many number parsers would take the
    // sign. The long zone has 19 characters, while a Linux interface name has at most 15.
    const Case cases[] = {
        {"tcp://192.168.1.50", "192.168.1.50", 9100, false},
        {"tcp://192.168.1.50:9101", "192.168.1.50", 9101, false},
        {"TCP://printer.local/", "printer.local", 9100, false},
        {"tcp://[fe80::1]:515", "fe80::1", 515, true},
        {"tcp://[::1]", "::1", 9100, true},
        {"tcp://[fe80::1%eth0]:9100", "fe80::1%eth0", 9100, true},
        {"tcp://[fe80::1%25wlp2s0]", "fe80::1%wlp2s0", 9100, true}, // as URIs write the '%'
        {"tcp://[fe80::1%]", nullptr, 0, false},
        {"tcp://[fe80::1%eth0/x]", nullptr, 0, false},
        {"tcp://[fe80::1%a-name-far-too-long]", nullptr, 0, false},
        {"tcp://[2001:db8::1%eth0]", nullptr, 0, false},             // a zone goes with link-local only
        {"tcp://fe80::1", nullptr, 0, false},       // IPv6 without brackets
        {"tcp://[::1", nullptr, 0, false},
        {"tcp://[zz::1]:9100", nullptr, 0, false},
        {"tcp://host:0", nullptr, 0, false},
        {"tcp://host:65536", nullptr, 0, false},
        {"tcp://host:+80", nullptr, 0, false},
        {"tcp://host:", nullptr, 0, false},
        {"tcp://", nullptr, 0, false},
        {"tcp://user@host", nullptr, 0, false},
        {"tcp://host/queue", nullptr, 0, false},
        {"tcp://-bad.example", nullptr, 0, false},
        {"tcp://a b", nullptr, 0, false},
        {"http://host", nullptr, 0, false},
        {"192.168.1.50", nullptr, 0, false},
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop, so a reason left by an earlier row cannot satisfy the
        // isEmpty() check of a later one.
        QString why;
        const auto address = ports::ParseNetAddress(QString::fromLatin1(c.text), &why);
        if (!c.host)
        {
            EXPECT_FALSE(address) << c.text;
            EXPECT_FALSE(why.isEmpty()) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << why.toStdString();
        EXPECT_EQ(address->host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->ipv6, c.ipv6) << c.text;
    }
    // Url() writes the normal form: the default port is spelled out, the brackets return, and a
    // zone written with %25 comes back with a plain '%'. Saved lines and GetDevicePath() are
    // compared with this form.
    EXPECT_EQ(ports::ParseNetAddress("tcp://[::1]")->Url(), QString("tcp://[::1]:9100"));
    EXPECT_EQ(ports::ParseNetAddress("tcp://[fe80::1%25eth0]")->Url(), QString("tcp://[fe80::1%eth0]:9100"));
    for (const char* name : {"NET1", "NET12"})
        EXPECT_TRUE(ports::IsNetPortName(CString(name))) << name;
    // The name is NET in capitals plus a number from 1 up without a leading zero, so NET01 cannot
    // become a second spelling of NET1.
    for (const char* name : {"NET", "NET0", "NET01", "net1", "NETWORK1", "COM1"})
        EXPECT_FALSE(ports::IsNetPortName(CString(name))) << name;
}

TEST(NetPrintersTest, AddedToThePortsSectionKeepingEveryOtherLine)
{
    rig::SimRig rig; // its registry file maps COM9, USB1 and LPT3
    const QString registry = rig.Path("registry.ini");
    // The lower-case net2 line tests two things: it counts as NET2 when a free name is sought, and
    // saving NET2 must replace it rather than add a second line.
    testing_support::WriteFile(registry, "; the shop's printers\n[Emblazer]\nPath=/opt/x/\n[Ports]\nCOM9=/dev/ttyS9\nnet2=tcp://10.0.0.2\n");
    // The lowest free number is offered, not the one after the highest: with only net2 taken that
    // is NET1, and once both are taken it is NET3.
    EXPECT_EQ(ports::NextNetPortName(), CString("NET1"));
    QString why;
    // The blanks around the host are trimmed before it is stored, as the expected file shows.
    ASSERT_TRUE(ports::SaveNetPrinter(CString("NET1"), " 192.168.1.50 ", 9100, &why)) << why.toStdString();
    ASSERT_TRUE(ports::SaveNetPrinter(CString("NET2"), "fd00::7", 9101, &why)) << why.toStdString();
    // NET2 is rewritten where it stood and keeps its key's spelling, while NET1, which had no
    // line, goes to the end of the section. The IPv6 host was passed bare and is stored in
    // brackets, since its colons would otherwise run into the port.
    EXPECT_EQ(testing_support::ReadFile(registry),
              QByteArray("; the shop's printers\n[Emblazer]\nPath=/opt/x/\n[Ports]\nCOM9=/dev/ttyS9\n"
                         "net2=tcp://[fd00::7]:9101\nNET1=tcp://192.168.1.50:9100\n"));
    EXPECT_EQ(ports::NextNetPortName(), CString("NET3"));
    const auto listed = ports::ListNetPrinters();
    ASSERT_EQ(listed.size(), 2u);
    // The list does not follow the file, where net2 stands before NET1, and the COM9 line is left
    // out of it.
    EXPECT_EQ(listed[0].name, CString("NET1"));
    EXPECT_EQ(listed[1].address, QString("tcp://[fd00::7]:9101"));

    const QByteArray before = testing_support::ReadFile(registry);
    struct Refused {
        const char* name;
        const char* host;
        int port;
    };
    // One bad argument per row: a name that is no NET name, an empty host, a host with a slash,
    // then a port below and one above the valid range. A refusal must leave the file byte for byte
    // as it was, which the last check compares.
    for (const Refused& r : {Refused{"COM3", "10.0.0.3", 9100}, Refused{"NET3", "", 9100}, Refused{"NET3", "a/b", 9100},
                             Refused{"NET3", "10.0.0.3", 0}, Refused{"NET3", "10.0.0.3", 70000}})
    {
        EXPECT_FALSE(ports::SaveNetPrinter(CString(r.name), r.host, r.port, &why)) << r.name << " " << r.host;
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(testing_support::ReadFile(registry), before);
}

// An emulated printer on a raw print port of 127.0.0.1 (any free port), named NET1 in [Ports].
struct NetSetup {
    rig::SimRig rig;
    QString url;

    // Both option sets are taken by value because Start() overrides a field in each: the tests
    // choose the behaviour, but the TCP road and the unthrottled line are fixed here.
    bool Start(sim::RunnerOptions runner = {}, sim::SimOptions options = {})
    {
        options.lineSpeed = false;
        runner.tcp = true;
        if (!rig.Start("BRIX744", rig::Brix744Config(576, 240), options, runner))
            return false;
        url = QStringLiteral("tcp://") + rig.runner->DevicePath();
        // Written only after the rig has started, because the URL holds the port number picked at
        // start. This replaces the registry file, so the rig's own COM9, USB1 and LPT3 lines are
        // gone in these tests. NET2 gets a name under .invalid, a domain reserved so that it never
        // resolves.
        return testing_support::WriteFile(rig.Path("registry.ini"), QStringLiteral("[Ports]\nNET1=%1\nNET2=tcp://printer.invalid\n")
                                                                      .arg(url)
                                                                      .toLatin1());
    }
};

// Gives bytes that show a lost or shifted piece: 3, 10, 17 and so on, wrapping from 255 at index
// 36 to 6 at index 37. As 7 is odd, the sequence repeats only after 256 bytes.
QByteArray Raster(int bytes)
{
    QByteArray raster(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        raster[i] = char(i * 7 + 3);
    return raster;
}

TEST(NetPortTest, IdentifiesAndTransfersAsTheUsbPrinterDoes)
{
    NetSetup net;
    sim::SimOptions options;
    options.secondCode = 0xA3;
    ASSERT_TRUE(net.Start({}, options));
    EXPECT_EQ(ports::NetAddressForPort(CString("NET1"))->Url(), net.url);

    // The second pass binds with the URL itself instead of a [Ports] name, and both must end at
    // the same device path. The port lives inside the loop, so the first pass's object is gone
    // before the second one connects.
    for (const char* name : {"NET1", "tcp"})
    {
        CPvNetComAm port;
        const CString portName(QString::fromLatin1(name) == "tcp" ? net.url : QString::fromLatin1(name));
        ASSERT_TRUE(port.BindPrinter(portName)) << port.DescribeLastFailure().ToQString().toStdString();
        EXPECT_EQ(port.GetDevicePath(), CString(net.url));
        EXPECT_TRUE(port.IsBound());
        EXPECT_EQ(port.GetPrinterGSI(), 0x4A);
        BOOL flag = FALSE;
        EXPECT_EQ(port.GetPrinterGSI5(flag), 0xA3);
        EXPECT_TRUE(flag);

        // More than the send buffer and the printer's: the write returns once the printer took it all.
        const QByteArray stream = QByteArray("\x1B\x2A\x31", 3) + Raster(576 / 8 * 240);
        DWORD written = 0;
        for (qsizetype at = 0; at < stream.size(); at += 2048)
        {
            // The stream is 3 + 72 * 240 = 17283 bytes, so eight packets of 2048 leave a last one
            // of 899, which must not read past the end.
            const DWORD n = DWORD(std::min<qsizetype>(2048, stream.size() - at));
            ASSERT_EQ(port.UsbWrite(reinterpret_cast<const BYTE*>(stream.constData()) + at, n, written), n);
        }
        // The three command bytes are consumed by the printer, so its memory holds only the raster
        // that follows them.
        EXPECT_EQ(net.rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }), stream.mid(3));
        EXPECT_EQ(port.LastFailure(), TcpLine::Failure::None);
    }
}

TEST(NetPortTest, ALinkThePrinterDroppedIsSeenDeadAndReconnects)
{
    NetSetup net;
    ASSERT_TRUE(net.Start());
    CPvNetComAm port;
    ASSERT_TRUE(port.BindPrinter(CString("NET1")));
    ASSERT_EQ(port.GetPrinterGSI(), 0x4A);
    net.rig.runner->PowerLoss(); // on the network road: the printer drops its client
    // The drop reaches this side a little later, so the state is polled. IsBound() has to notice
    // it without a write or query being tried first.
    ASSERT_TRUE(PumpUntil([&] { return !port.IsBound(); }, 3000));
    // A query on the dead link fails and does not reconnect by itself. Reconnect() needs no name,
    // as the port still knows where it was bound.
    EXPECT_EQ(port.GetPrinterGSI(), 0);
    ASSERT_TRUE(port.Reconnect());
    EXPECT_EQ(port.GetPrinterGSI(), 0x4A);
}

// A listening socket whose one-place backlog is taken by a connect nobody accepts: the kernel
// drops the next connect's handshake, as a printer that is off or filtered does.
struct SilentListener {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int queued = -1;
    quint16 port = 0;
    SilentListener()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port field stays zero from the initialiser, so bind() lets the kernel pick a free
        // one, and getsockname() must read it back before anything can connect to it.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 0);
        socklen_t length = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        // This connect returns although nobody accepts, because the kernel completes the handshake
        // for the backlog. The socket must stay open as long as the listener, or its place would
        // be free again.
        queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(queued, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~SilentListener()
    {
        ::close(queued);
        ::close(listener);
    }
    CString Url() const { return CString(QStringLiteral("tcp://127.0.0.1:%1").arg(port)); }
};

// Each failure is told apart, in words that name the printer and the cause.
TEST(NetPortTest, EachFailureHasItsOwnKindAndMessage)
{
    {
        NetSetup net;
        sim::RunnerOptions refusing;
        refusing.refuseConnections = true;
        ASSERT_TRUE(net.Start(refusing));
        CPvNetComAm port;
        EXPECT_FALSE(port.BindPrinter(CString("NET1")));
        EXPECT_EQ(port.LastFailure(), TcpLine::Failure::Refused);
        EXPECT_TRUE(port.DescribeLastFailure().ToQString().contains("connection refused"));
        EXPECT_TRUE(port.DescribeLastFailure().ToQString().startsWith("Nothing listens at NET1 (127.0.0.1:"));

        CPvNetComAm unresolved;
        EXPECT_FALSE(unresolved.BindPrinter(CString("NET2")));
        EXPECT_EQ(unresolved.LastFailure(), TcpLine::Failure::NotResolved);
        EXPECT_TRUE(unresolved.DescribeLastFailure().ToQString().contains("printer.invalid could not be resolved"));

        // A link-local address on an interface this machine does not have is named whole, with its
        // interface; one given by an interface's number is tried, and named whole too (the number
        // is no place marker of the message).
        CPvNetComAm elsewhere;
        EXPECT_FALSE(elsewhere.BindPrinter(CString("tcp://[fe80::1%nosuchif0]")));
        EXPECT_EQ(elsewhere.LastFailure(), TcpLine::Failure::NotResolved);
        EXPECT_TRUE(elsewhere.DescribeLastFailure().ToQString().contains("fe80::1%nosuchif0 could not be resolved"))
            << elsewhere.DescribeLastFailure().ToQString().toStdString();
        CPvNetComAm numbered;
        numbered.SetConnectTimeout(300);
        EXPECT_FALSE(numbered.BindPrinter(CString("tcp://[fe80::1%9999]")));
        // QString::arg() would read the "%99" inside this address as a place marker, so a message
        // built by chained arg() calls could lose part of it.
        EXPECT_TRUE(numbered.DescribeLastFailure().ToQString().contains("[fe80::1%9999]:9100"))
            << numbered.DescribeLastFailure().ToQString().toStdString();

        CPvNetComAm unmapped;
        EXPECT_FALSE(unmapped.BindPrinter(CString("NET7")));
        EXPECT_TRUE(unmapped.DescribeLastFailure().ToQString().contains("NET7 is not in the [Ports] section"));
    }
    {
        SilentListener silent;
        CPvNetComAm port;
        port.SetConnectTimeout(300);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(port.BindPrinter(silent.Url()));
        // The bound is ten times the limit set above, which leaves room for a slow machine yet is
        // far below the time the system itself would keep trying.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(port.LastFailure(), TcpLine::Failure::ConnectTimedOut);
        EXPECT_TRUE(port.DescribeLastFailure().ToQString().contains("within 300 ms"));
    }
    {
        // A second client: turned away at once, or left waiting without an answer.
        for (const bool closeSecond : {true, false})
        {
            NetSetup net;
            sim::RunnerOptions options;
            options.closeSecond = closeSecond;
            ASSERT_TRUE(net.Start(options));
            CPvNetComAm first, second;
            second.SetTimeouts(0, 300);
            ASSERT_TRUE(first.BindPrinter(CString("NET1")));
            ASSERT_EQ(first.GetPrinterGSI(), 0x4A);
            // Binding succeeds in both variants, since the TCP connection is made before the
            // printer turns to its client. Only the query shows that the printer is taken: the
            // link is closed (Busy) or the 300 ms reply limit runs out (NoReply).
            ASSERT_TRUE(second.BindPrinter(CString("NET1")));
            EXPECT_EQ(second.GetPrinterGSI(), 0);
            EXPECT_EQ(second.LastFailure(), closeSecond ? TcpLine::Failure::Busy : TcpLine::Failure::NoReply);
            EXPECT_TRUE(second.DescribeLastFailure().ToQString().contains("busy with another client"));
            EXPECT_FALSE(CPvNetComAm::IsTransferFailure(second.LastFailure()));
            EXPECT_EQ(first.GetPrinterGSI(), 0x4A); // the first client is still served
        }
    }
    {
        NetSetup net;
        sim::RunnerOptions options;
        // The count includes the three query bytes, so the link breaks 3000 bytes into the stream,
        // within the second packet of 2048.
        options.resetAfter = 3 + 3000; // the query, then part of the raster
        ASSERT_TRUE(net.Start(options));
        CPvNetComAm port;
        ASSERT_TRUE(port.BindPrinter(CString("NET1")));
        ASSERT_EQ(port.GetPrinterGSI(), 0x4A);
        const QByteArray stream = QByteArray("\x1B\x2A\x31", 3) + Raster(576 / 8 * 240);
        DWORD written = 0;
        bool failed = false;
        for (qsizetype at = 0; at < stream.size() && !failed; at += 2048)
            failed = port.UsbWrite(reinterpret_cast<const BYTE*>(stream.constData()) + at, 2048, written) != 2048;
        EXPECT_TRUE(failed);
        EXPECT_EQ(port.LastFailure(), TcpLine::Failure::Reset);
        EXPECT_TRUE(CPvNetComAm::IsTransferFailure(port.LastFailure()));
        EXPECT_TRUE(port.DescribeLastFailure().ToQString().contains("was reset during the transfer"));
        // The raster was cut short of its 17280 bytes, and the printer keeps nothing of it.
        EXPECT_TRUE(net.rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }).isEmpty());
    }
    {
        NetSetup net;
        sim::RunnerOptions options;
        options.stopReadingAfter = 3; // answers the query, then reads no more (out of paper)
        ASSERT_TRUE(net.Start(options));
        CPvNetComAm port;
        port.SetTimeouts(400, 0);
        ASSERT_TRUE(port.BindPrinter(CString("NET1")));
        ASSERT_EQ(port.GetPrinterGSI(), 0x4A);
        const QByteArray raster = Raster(4096);
        DWORD written = 0;
        bool failed = false;
        // The first packets can succeed although the printer reads nothing, because the socket
        // buffers take them. Up to 64 * 4096 bytes = 256 KiB are sent so that the buffers fill and
        // a write has to wait out its 400 ms.
        for (int packet = 0; packet < 64 && !failed; ++packet)
            failed = port.UsbWrite(reinterpret_cast<const BYTE*>(raster.constData()), 4096, written) != 4096;
        EXPECT_TRUE(failed);
        EXPECT_EQ(port.LastFailure(), TcpLine::Failure::WriteTimedOut);
        EXPECT_TRUE(port.DescribeLastFailure().ToQString().contains("took no data for 400 ms"));
    }
}

TEST(NetPortTest, CancelWakesTheConnectAndTheReplyWaits)
{
    // Runs the blocking call on a second thread, sets the cancel event and returns the total time,
    // the 100 ms pause included. The pause lets the call start waiting first; with the event
    // already set, the test would not show a wait being woken. get() ends the thread before the
    // captured port can go.
    const auto wokenWithin = [](CPvNetComAm& port, const std::function<void()>& wait) {
        auto cancel = std::make_shared<CEvent>(FALSE, TRUE);
        port.SetCancelEvent(cancel);
        QElapsedTimer clock;
        clock.start();
        auto waiting = std::async(std::launch::async, wait);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel->SetEvent();
        waiting.get();
        return clock.elapsed();
    };
    SilentListener silent;
    CPvNetComAm connecting;
    connecting.SetConnectTimeout(3600 * 1000);
    EXPECT_LT(wokenWithin(connecting, [&] { EXPECT_FALSE(connecting.BindPrinter(silent.Url())); }), 3000);
    EXPECT_EQ(connecting.LastFailure(), TcpLine::Failure::Cancelled);

    NetSetup net;
    sim::RunnerOptions options;
    options.stopReadingAfter = 0; // accepts, never reads, never answers
    ASSERT_TRUE(net.Start(options));
    CPvNetComAm asking;
    // One hour for both limits, so a return within 3000 ms can only come from the cancel.
    asking.SetTimeouts(3600 * 1000, 3600 * 1000);
    ASSERT_TRUE(asking.BindPrinter(CString("NET1")));
    EXPECT_LT(wokenWithin(asking, [&] { EXPECT_EQ(asking.GetPrinterGSI(), 0); }), 3000);
    EXPECT_EQ(asking.LastFailure(), TcpLine::Failure::Cancelled);
}

} // namespace
