// SPDX-License-Identifier: Apache-2.0
// Test Logo, Program Logo, Print Logo and Connect on a network printer (NET1, a raw print port of
// 127.0.0.1), end to end against the emulator.

#include "PortJobFixture.h"

#include "libs/dialogs/DiaologSelectComPort.h"
#include "libs/ports/NetPort.h"
#include "resources/StringTable.h"

#include <QDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QRegularExpression>

namespace {

// Runs logo jobs over a TCP link to the emulator and checks both ends: the boxes and status the
// user sees, and the commands, tickets and flash slots on the printer's side. Start binds a
// document and view to NET1 through a registry file, and Run plays one job to its end. Bytes may
// still be under way then, so tests of successful jobs wait for the printer before they compare.
// The cases cover a link kept between jobs, one reopened after a power loss, the wording of
// failures, and Connect.
class NetJob : public PortJobFixture {
protected:
    QStringList TestSequence()
    {
        // The two size bytes count units of eight dots: 0x48 = 72 bytes across (576 dots) and 0x11
        // = 17, or 136 rows, so the raster is 72 * 136 = 9792 bytes.
        return QStringList{"CmdTxLogo: 1D 2A 48 11", "raster 9792 bytes", "CmdPrtRAM: 1D 2F 00"} + Feeds(6)
            + QStringList{"Ctotcut: 1D 56 00"};
    }
    QString Address() const { return m_runner->DevicePath(); }
    void ExpectOneBoxStarting(const QString& start)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        const UiRecord box = m_ui->Boxes()[0]; // Boxes() gives a copy: no reference into it
        EXPECT_TRUE(box.text.ToQString().startsWith(start)) << box.text.ToStdString();
        EXPECT_EQ(box.caption, CString("Error"));
        EXPECT_EQ(box.Icon(), UINT(MB_ICONSTOP));
    }
};

TEST_F(NetJob, TestPrintAndProgramOnOneLinkKeptBetweenJobs)
{
    Printer printer;
    printer.storedSlots = {2};
    Start("MUX64", Road::Net, printer);
    Run(false);
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    EXPECT_EQ(Received(), TestSequence());
    EXPECT_TRUE(m_ui->Boxes().empty());
    EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Modal).empty()) << "no printer window: the port names the printer";
    EXPECT_EQ(m_view->Sender().GetStatusMessage().ToStdString(), "Logo printed on NET1");
    ASSERT_EQ(TicketCount(), 1);
    // The ticket also holds the paper fed after the logo, so only its first rows are compared.
    EXPECT_EQ(TicketRows(0).left(LogoRaster().size()), LogoRaster());

    // Print Logo is called directly and not through Run, so the answer for the slot window and the
    // mark that clears earlier records are set here.
    AnswerChooseLogo(2);
    Mark();
    EXPECT_EQ(m_view->Sender().DoPrintLogo(), 1);
    EXPECT_TRUE(m_ui->Boxes().empty());
    EXPECT_TRUE(testing_support::PumpUntil([this] { return TicketCount() == 2; }, 10000));

    Run(true, 3);
    // The job can end before the printer has stored the logo, so slot 3 is polled until it holds
    // the whole raster.
    ASSERT_TRUE(testing_support::PumpUntil([this] {
        QByteArray stored;
        m_runner->WithEngine([&](sim::SimEngine& e) { stored = e.Flash(3); });
        return stored == LogoRaster();
    }, 10000));
    EXPECT_EQ(m_runner->Connections(), 1) << "every job on the link the first one opened";
}

TEST_F(NetJob, ALinkFoundDeadIsOpenedAgainOnce)
{
    Start("MUX64", Road::Net);
    Run(false);
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    m_runner->PowerLoss(); // the printer restarted: its end of the kept connection is gone
    Run(false);
    // Run set a new mark, so the cut of the first ticket cannot satisfy this wait.
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    EXPECT_TRUE(m_ui->Boxes().empty());
    EXPECT_EQ(m_runner->Connections(), 2);
}

TEST_F(NetJob, EachFailureIsToldInItsOwnWordsAndNothingIsStored)
{
    struct Row {
        const char* name;
        std::function<void(sim::RunnerOptions&)> fault;
        QString box; // its start; %1 the printer's address
    };
    const Row rows[] = {
        {"refused", [](sim::RunnerOptions& o) { o.refuseConnections = true; }, "Nothing listens at NET1 (%1): connection refused"},
        {"reset", [](sim::RunnerOptions& o) { o.resetAfter = 3 + 3000; },
         "The connection to NET1 (%1) was reset during the transfer"},
        {"never reads", [](sim::RunnerOptions& o) { o.stopReadingAfter = 0; }, "The printer at NET1 (%1) gave no reply within 1000 ms"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Start does not release an earlier setup, so each row takes the last one down first. On
        // the first row there is nothing to release, which TearDown allows for.
        TearDown();
        Printer printer;
        printer.net = r.fault;
        Start("MUX64", Road::Net, printer);
        Run(true, 1);
        ExpectOneBoxStarting(r.box.arg(Address()));
        m_runner->WithEngine([](sim::SimEngine& e) {
            EXPECT_TRUE(e.Flash(1).isEmpty());
            EXPECT_TRUE(e.Tickets().isEmpty());
        });
        // The network link is held in m_pUsbPrn too. Only the reset row expects it to be still
        // there after the failure. The name is made a std::string so that the text is compared and
        // not the pointers.
        EXPECT_EQ(m_view->Link().m_pUsbPrn == nullptr, std::string(r.name) != "reset");
    }
}

TEST_F(NetJob, APrinterBusyWithAnotherClientSaysSo)
{
    Printer printer;
    printer.net = [](sim::RunnerOptions& o) { o.closeSecond = true; };
    Start("MUX64", Road::Net, printer);
    CPvNetComAm other;
    ASSERT_TRUE(other.BindPrinter(CString("NET1")));
    // An answer proves that the emulator has taken this client, so the job's connection is surely
    // the second. The client lives until the test ends and keeps its place meanwhile.
    ASSERT_NE(other.GetPrinterGSI(), 0);
    Run(false);
    ExpectOneBoxStarting(QString("The printer at NET1 (%1) closed the connection before answering").arg(Address()));
    EXPECT_TRUE(m_ui->Boxes()[0].text.ToQString().contains("busy with another client"));
}

// The connect time-out is the registry value NetConnectTimeout: a printer whose handshake is never
// answered (here a listener whose one-place backlog is taken) ends the job after it, saying so.
TEST_F(NetJob, TheConnectTimeOutIsTheRegistrysSetting)
{
    // Start comes first because it writes registry.ini and creates the application, both of which
    // are changed below.
    Start("MUX64", Road::Net);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // Port 0 in the zeroed address lets the system pick a free port. getsockname then puts the
    // real one into the address, where connect and the registry line take it from.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    ::connect(queued, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const QString registry = m_dir.filePath("registry.ini");
    // Replaces the file Start wrote: NET1 now leads to the listener and no longer to the emulator.
    testing_support::WriteFile(registry, QStringLiteral("[Emblazer]\nNetConnectTimeout=400\n[Ports]\nNET1=tcp://127.0.0.1:%1\n")
                                             .arg(ntohs(a.sin_port))
                                             .toLatin1());
    // Reads the registry again, so that the job sees the new time-out and port.
    ASSERT_TRUE(m_app->m_regHnd.InitObject(nullptr, CString("Emblazer")));
    Run(false);
    ExpectOneBoxStarting(QString("No answer from NET1 (127.0.0.1:%1) within 400 ms").arg(ntohs(a.sin_port)));
    ::close(queued);
    ::close(listener);
}

// Connect finds the printer by its model code, as on USB; a model whose file says it has no
// network interface is refused by name.
TEST_F(NetJob, ConnectIdentifiesTheNetworkPrinterAsAUsbOne)
{
    for (const bool withNet : {true, false})
    {
        SCOPED_TRACE(withNet ? "NetInterface = 1" : "NetInterface = 0");
        TearDown();
        Printer printer;
        printer.overrides = {{"NetInterface", withNet ? "1" : "0"}};
        Start("MUX64", Road::Net, printer);
        // Where the autodetection list names the model's printer file.
        QDir().mkpath(m_dir.filePath("CfgFile"));
        testing_support::WritePrinterFile(m_dir.filePath("CfgFile"), "MUX64", printer.overrides);
        // Cleared so that the width of 576 checked below can only come from the printer file that
        // Connect loads.
        m_doc->m_dwDotX = m_doc->m_dwDotY = 0;
        m_ui->ClearRecords();
        m_doc->m_strModel = "ZT544"; // what the logo was for before
        m_ui->QueueDialogAnswer([](CDialog& d) {
            auto* ports = dynamic_cast<CDiaologSelectComPort*>(&d);
            EXPECT_NE(ports, nullptr) << d.GetTitle().ToStdString();
            if (!ports)
                return IDCANCEL;
            // The port is picked by name, so its place in the list does not matter.
            for (size_t i = 0; i < ports->m_ports.size(); ++i)
                if (ports->m_ports[i].name == CString("NET1"))
                    ports->m_nSelected = int(i);
            return IDOK;
        });
        m_view->Link().OnConnectPrinter();
        EXPECT_EQ(m_doc->m_strPortStatus, CString("NET1"));
        // The detected model is announced in both cases; the refusal follows as a second box.
        ASSERT_EQ(m_ui->Boxes().size(), withNet ? 1u : 2u);
        EXPECT_EQ(m_ui->Boxes()[0].text, CString("It was detected printer MUX64"));
        if (withNet)
        {
            EXPECT_EQ(m_doc->m_strModel, CString("MUX64"));
            // Connect leaves its link open after a success.
            EXPECT_TRUE(m_view->Link().HoldsNetLink(CString("NET1")));
            EXPECT_EQ(m_doc->m_dwDotX, 576u);
        }
        else
        {
            EXPECT_EQ(m_ui->Boxes()[1].text.ToStdString(), "The printer MUX64 doesn't support Network Com Port");
        }
    }
}

} // namespace
