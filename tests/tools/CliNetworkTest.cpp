// SPDX-License-Identifier: Apache-2.0
// emblazer-cli and network printers: the real binary against emulated printers on raw print ports
// of 127.0.0.x, each on a port the system chose.

#include "CliProgram.h"
#include "support/TerminalCapture.h"
#include "support/TestSupport.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include "libs/ports/NetPort.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

using testing_support::WriteFile;

namespace {

// The runner is built on a reference to the engine, so the engine is declared first and destroyed
// last. Both are held by pointer, so moving a NetPrinter into or within the vector leaves that
// reference valid.
struct NetPrinter {
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    QString Url() const { return "tcp://" + runner->DevicePath(); }
};

// Each test works in a temporary directory of its own, which holds the installation, the registry
// file, the logos and what the printers store. A test adds printers, runs the program as a
// separate process with Invoke or Launch, then checks its output and looks into the engines to see
// what really arrived.
class CliNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testing_support::CopyInstallation(dir.filePath("inst")));
        // The registry starts with no port named. Launch points the program at this file, and
        // tests that need a name such as NET1 write the file again before they start the program.
        WriteFile(dir.filePath("registry.ini"), "[Ports]\n");
    }
    void TearDown() override
    {
        // The runners' threads work on the engines, so they are joined here, before the fixture's
        // fields are destroyed.
        for (NetPrinter& p : printers)
            p.runner->Join();
    }

    // An emulated printer of the bundled installation listening on host:port (0: any free port).
    NetPrinter& AddPrinter(const QString& model, const QString& host, quint16 port = 0, sim::RunnerOptions runner = {})
    {
        NetPrinter p;
        sim::SimOptions options;
        options.configPath = testing_support::InstallDir() + "CfgFile/" + model + ".cfg";
        options.model = model;
        options.outputDir = dir.filePath("tickets-" + host);
        options.stateFile = dir.filePath("state-" + host + ".json");
        options.lineSpeed = false;
        options.resetMs = 50;
        p.engine = std::make_unique<sim::SimEngine>(options);
        // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value, which
        // a function returning a reference cannot do.
        EXPECT_TRUE(p.engine->Load());
        // These three settings are overwritten whatever the caller passed; its pace and faults are
        // kept. The options come by value, so one set can serve many printers.
        runner.tcp = true;
        runner.listenHost = host;
        runner.listenPort = port;
        p.runner = std::make_unique<sim::SimRunner>(*p.engine, runner);
        QString error;
        EXPECT_TRUE(p.runner->Open(&error)) << error.toStdString();
        p.runner->StartThread();
        printers.push_back(std::move(p));
        // The reference holds only until the next AddPrinter, which may make the vector move its
        // elements. Callers take the address or port from it at once, or use it only while no
        // printer is added.
        return printers.back();
    }

    // Starts the program and returns without waiting, for the tests that act on it while it runs.
    // The rest of the environment is passed on as it is.
    void Launch(QProcess& process, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EMBLAZER_REGISTRY", dir.filePath("registry.ini"));
        process.setProcessEnvironment(env);
        process.start(CliProgram(), args);
    }

    Outcome Invoke(const QStringList& args)
    {
        QProcess process;
        Launch(process, args);
        // A program that hangs fails the test after 60 seconds instead of blocking it for good.
        EXPECT_TRUE(process.waitForFinished(60000));
        return Collect(process);
    }

    // A ports file of count printers on 127.0.0.1, each taking bytes at rate a second.
    QString FleetFile(int count, qint64 rate)
    {
        // With port 0 the printers share one address and differ only by port. In a test that has
        // added no printers before, line i of the file is printers[i], which the tests rely on
        // when they index both.
        sim::RunnerOptions paced;
        paced.tcpRate = rate;
        QByteArray list;
        for (int i = 0; i < count; ++i)
            list += AddPrinter("MUX64", "127.0.0.1", 0, paced).Url().toUtf8() + "\n";
        WriteFile(dir.filePath("printers.txt"), list);
        return dir.filePath("printers.txt");
    }

    // Declared before the printers and so destroyed after them: the directory with their tickets
    // and state files outlives the engines that use it.
    QTemporaryDir dir;
    std::vector<NetPrinter> printers;
};

TEST_F(CliNetwork, PortsListsTheNetworkPrintersWithTheirAddresses)
{
    // NET2 is written first and expected last, so the listing is ordered by name and not by the
    // file. The IPv6 address keeps its brackets. Only the end of the text output is compared,
    // which leaves room for other ports listed before these.
    WriteFile(dir.filePath("registry.ini"), "[Ports]\nNET2=tcp://[fd00::2]:9101\nNET1=tcp://192.168.1.50:9100\n");
    const Outcome text = Invoke({"ports"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.endsWith("NET1\ttcp://192.168.1.50:9100\t\t\nNET2\ttcp://[fd00::2]:9101\t\t\n")) << text.out.toStdString();
    const Outcome json = Invoke({"ports", "--json"});
    ASSERT_EQ(json.status, 0);
    EXPECT_TRUE(json.out.contains(R"({"adapter":"","byId":"","device":"tcp://192.168.1.50:9100","kind":"network","name":"NET1"})"))
        << json.out.toStdString();
}

// Printers on two addresses of the range answer with their model codes; an address that accepts
// and never answers, one where nothing listens and the rest of the range are no printers.
TEST_F(CliNetwork, ScanFindsTheEmulatedPrintersAndNothingElse)
{
    NetPrinter& first = AddPrinter("MUX64", "127.0.0.2");
    // The system chooses a port for the first printer and the others listen on the same number at
    // their own addresses, because a scan tries one port over the whole range. It is read before
    // the next AddPrinter, after which the reference may no longer hold.
    const quint16 port = first.runner->ListenPort();
    AddPrinter("BRIX744", "127.0.0.5", port);
    sim::RunnerOptions silent;
    silent.stopReadingAfter = 0;
    AddPrinter("MUX64", "127.0.0.3", port, silent);
    sim::RunnerOptions refusing;
    refusing.refuseConnections = true;
    AddPrinter("MUX64", "127.0.0.4", port, refusing);

    const QString tcpPort = QString::number(port);
    // The options are given here as separate words and in the JSON run below with an equals sign,
    // so both spellings are covered.
    const Outcome text = Invoke({"ports", "--scan", "127.0.0.0/29", "--tcp-port", tcpPort, "--installation", dir.filePath("inst")});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, QString("tcp://127.0.0.2:%1\t0x44\tMUX64\ntcp://127.0.0.5:%1\t0x22\tBRIX744\n").arg(port));
    EXPECT_EQ(text.err, "");

    const Outcome json = Invoke({"ports", "--scan=127.0.0.0/29", "--tcp-port=" + tcpPort, "--json", "--installation", dir.filePath("inst")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(found.size(), 2) << json.out.toStdString();
    EXPECT_EQ(found[1].toObject()["address"].toString(), QString("tcp://127.0.0.5:%1").arg(port));
    // JSON carries the model code as a number, here 34, where the text output writes 0x22.
    EXPECT_EQ(found[1].toObject()["modelCode"].toInt(), 0x22);
    EXPECT_EQ(found[1].toObject()["model"].toString(), "BRIX744");

    // Only the model-code query reached the printers, and they were let go.
    for (size_t i : {0u, 1u})
    {
        // Indexes 0 and 1 are the two printers that answer, in the order they were added. The
        // silent and the refusing one are left out.
        QStringList log;
        printers[i].runner->WithEngine([&](sim::SimEngine& e) { log = e.LogLines(); });
        for (const QString& line : log)
            EXPECT_TRUE(line == "ident: 1D 49 01" || line.startsWith("connection closed")) << line.toStdString();
    }
}

TEST_F(CliNetwork, ScanRefusesRangesItDoesNotTake)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    // A /22 leaves 10 bits for the address, which gives the 1024 of the message; the /21 of the
    // first case would be 2048 and is the narrowest range refused for its width. The last case has
    // a valid port and fails only because no scan is asked for.
    const Case cases[] = {
        {{"--scan", "10.0.0.0/21"}, "\"10.0.0.0/21\" is too wide: a scan takes at most a /22 (1024 addresses)"},
        {{"--scan", "10.0.0/24"}, "\"10.0.0/24\" is no IPv4 range (A.B.C.D/N, such as 192.168.1.0/24)"},
        {{"--scan", "10.0.0.256/24"}, "\"10.0.0.256/24\": 256 is no address byte (0-255)"},
        {{"--scan", "10.0.0.0/24", "--tcp-port", "0"}, "--tcp-port needs a number from 1 to 65535"},
        {{"--tcp-port", "9100"}, "--tcp-port goes with --scan"},
    };
    for (const Case& c : cases)
    {
        const Outcome run = Invoke(QStringList{"ports"} + c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, QString("emblazer-cli: %1\n").arg(c.message));
        EXPECT_EQ(run.out, "");
    }
}


// A one-bit logo of the printer's size with a black band.
QString WriteLogo(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_Mono);
    // In this one-bit format a pixel value is an index into the colour table: 1 is the white
    // ground and 0 the black of the band. A logo 136 high gets 136 / 3 = 45 black rows, 0 to 44.
    image.fill(1);
    for (int y = 0; y < h / 3; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0);
    image.save(path, "BMP");
    return path;
}

TEST_F(CliNetwork, TestProgramPrintAndDetectOnANetworkPrinter)
{
    NetPrinter& p = AddPrinter("MUX64", "127.0.0.1");
    WriteFile(dir.filePath("registry.ini"), ("[Ports]\nNET1=" + p.Url() + "\n").toUtf8());
    const QString logo = WriteLogo(dir.filePath("logo.bmp"), 576, 136);
    const QStringList inst = {"--installation", dir.filePath("inst")};
    // The printer is reached once by its registry name and once by its address, and every command
    // has to work the same both ways.
    for (const QString& port : {QString("NET1"), p.Url()})
    {
        SCOPED_TRACE(port.toStdString());
        const Outcome test = Invoke(QStringList{"test", logo, "--port", port, "--model", "MUX64"} + inst);
        EXPECT_EQ(test.status, 0) << test.err.toStdString();
        const Outcome program = Invoke(QStringList{"program", logo, "--port", port, "--model", "MUX64", "--slot", "2"} + inst);
        EXPECT_EQ(program.status, 0) << program.err.toStdString();
        const Outcome print = Invoke(QStringList{"print", "--port", port, "--model", "MUX64", "--slot", "2"} + inst);
        EXPECT_EQ(print.status, 0) << print.err.toStdString();
        // No model is given here: detect has to learn it from the printer's answer.
        const Outcome detect = Invoke(QStringList{"detect", "--port", port} + inst);
        EXPECT_EQ(detect.status, 0) << detect.err.toStdString();
        EXPECT_EQ(detect.out.section('\n', 0, 0), "model: MUX64");
        EXPECT_FALSE(detect.out.contains("speed:")) << "a network printer has no line speed";
    }
    int tickets = 0;
    QByteArray stored;
    // The runner's thread is still going, so the engine is read through WithEngine and the values
    // are copied out.
    p.runner->WithEngine([&](sim::SimEngine& e) {
        tickets = int(e.Tickets().size());
        stored = e.Flash(2);
    });
    EXPECT_EQ(tickets, 4) << "two tests and two prints";
    EXPECT_FALSE(stored.isEmpty());
}

// Each failure with its own words and its exit code: 4 when no printer was reached or it did not
// answer, 5 when the connection broke during the transfer.
TEST_F(CliNetwork, FailuresAreToldWithTheirExitCodes)
{
    struct Row {
        const char* name;
        // Sets the one fault of the row on otherwise default options; nullptr leaves the printer
        // healthy.
        std::function<void(sim::RunnerOptions&)> fault;
        const char* port; // nullptr: the emulator's address
        int exit;
        const char* words; // a pattern
    };
    // Names under .invalid are reserved and never resolve, so the first row needs no network. The
    // reset rows count received bytes: 3 for the query, then 9796 for the logo, which is 576 / 8 =
    // 72 bytes a row times 136 rows, 9792, and 4 for the command. A limit of 3003 therefore cuts
    // inside the raster, and 9800 at the first byte after it.
    const Row rows[] = {
        {"not resolved", nullptr, "tcp://printer.invalid", 4, "The printer's name printer.invalid could not be resolved"},
        {"refused", [](sim::RunnerOptions& o) { o.refuseConnections = true; }, nullptr, 4, "connection refused"},
        {"no answer", [](sim::RunnerOptions& o) { o.stopReadingAfter = 0; }, nullptr, 4, "gave no reply within 1000 ms"},
        {"busy", [](sim::RunnerOptions& o) { o.closeSecond = true; }, nullptr, 4, "busy with another client"},
        {"reset", [](sim::RunnerOptions& o) { o.resetAfter = 3 + 3000; }, nullptr, 5, "was reset during the transfer"},
        // The query, the command and the raster taken; the store command's first byte cuts it. The
        // reset reaches the program as the store goes out or during its reset wait: either way, no store.
        {"reset at the store", [](sim::RunnerOptions& o) { o.resetAfter = 3 + 9796 + 1; }, nullptr, 5,
         "was reset during the transfer|was lost after the transfer: the logo may not be stored"},
    };
    const QString logo = WriteLogo(dir.filePath("logo.bmp"), 576, 136);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        sim::RunnerOptions options;
        if (r.fault)
            r.fault(options);
        // Every row gets a fresh printer, so a fault or a stored logo cannot carry over from the
        // row before.
        NetPrinter& p = AddPrinter("MUX64", "127.0.0.1", 0, options);
        std::unique_ptr<CPvNetComAm> other;
        if (options.closeSecond)
        {
            // Another client holds the printer.
            other = std::make_unique<CPvNetComAm>();
            ASSERT_TRUE(other->BindPrinter(CString(p.Url())));
            // The answer to this query shows that the first client's connection is being served
            // before the program tries its own. The client lives until the end of the loop body,
            // so the printer stays held during the whole run.
            ASSERT_NE(other->GetPrinterGSI(), 0);
        }
        const QString port = r.port ? QString(r.port) : p.Url();
        const Outcome run = Invoke({"program", logo, "--port", port, "--model", "MUX64", "--slot", "1", "--installation",
                                    dir.filePath("inst"), "--json"});
        EXPECT_EQ(run.status, r.exit) << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(result["exit"].toInt(), r.exit);
        // The words are searched as a regular expression, which lets the last row accept either of
        // its two messages.
        EXPECT_TRUE(result["message"].toString().contains(QRegularExpression(r.words))) << result["message"].toString().toStdString();
        QByteArray stored;
        p.runner->WithEngine([&](sim::SimEngine& e) { stored = e.Flash(1); });
        // No failure may leave a logo in the slot, not even the reset that comes as the store
        // command begins.
        EXPECT_TRUE(stored.isEmpty());
    }
}

// 64 printers, 16 at a time: every one gets the logo, and never more than 16 are connected at once.
TEST_F(CliNetwork, SixtyFourPrintersSixteenAtATime)
{
    // Each printer takes its logo in some 80 ms, as a printer's interface does: long enough for the
    // watch below to see the connections.
    sim::RunnerOptions paced;
    // 9796 bytes at 125000 a second take about 78 ms. Four rounds of 16 printers last some 300 ms,
    // while the watch looks every 2 ms.
    paced.tcpRate = 125000;
    QByteArray list;
    for (int i = 0; i < 64; ++i)
        list += AddPrinter("MUX64", "127.0.0.1", 0, paced).Url().toUtf8() + "\n";
    WriteFile(dir.filePath("printers.txt"), list);
    const QString logo = WriteLogo(dir.filePath("logo.bmp"), 576, 136);
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    // Samples how many printers are connected and keeps the highest count. Only this thread writes
    // the maximum, so loading and then storing it loses nothing. The vector of printers must not
    // change while it runs.
    std::thread watch([&] {
        while (!done)
        {
            int connected = 0;
            for (NetPrinter& p : printers)
                connected += p.runner->IsLineOpenByProgram() ? 1 : 0;
            most = std::max(most.load(), connected);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const Outcome run = Invoke({"test", logo, "--ports-file", dir.filePath("printers.txt"), "--model", "MUX64", "--jobs", "16",
                                "--installation", dir.filePath("inst")});
    // The watch is stopped and joined before its maximum is read. No ASSERT may stand between its
    // start and the join: an early return would destroy a running std::thread, which ends the
    // whole test program.
    done = true;
    watch.join();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(", 9796 bytes in "), 64) << run.out.toStdString();
    EXPECT_LE(most.load(), 16);
    // A maximum of 0 would mean that the watch saw nothing, and the upper limit above would then
    // prove nothing.
    EXPECT_GT(most.load(), 0);
    for (NetPrinter& p : printers)
    {
        int tickets = 0;
        p.runner->WithEngine([&](sim::SimEngine& e) { tickets = int(e.Tickets().size()); });
        EXPECT_EQ(tickets, 1);
    }
}

// Several printers in one call: each is told its own result, and the call ends with the worst.
TEST_F(CliNetwork, AFleetTellsEachPrinterItsOwnResult)
{
    sim::RunnerOptions refusing;
    refusing.refuseConnections = true;
    // The address is copied out at once, since the next AddPrinter may invalidate the returned
    // reference.
    const QString first = AddPrinter("MUX64", "127.0.0.1").Url();
    const QString refused = AddPrinter("MUX64", "127.0.0.2", 0, refusing).Url();
    const QString last = AddPrinter("MUX64", "127.0.0.3").Url();
    const QString logo = WriteLogo(dir.filePath("logo.bmp"), 576, 136);
    const Outcome run = Invoke({"test", logo, "--model", "MUX64", "--port", first, "--port", refused, "--port", last,
                                "--installation", dir.filePath("inst")});
    // Two jobs succeed and one is refused with 4, so the call as a whole ends with 4. Successes go
    // to the standard output in the order of the ports given, the refusal to the error output.
    EXPECT_EQ(run.status, 4) << run.err.toStdString();
    const QStringList lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(first + ": MUX64, 9796 bytes in ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(last + ": MUX64, 9796 bytes in ")) << lines[1].toStdString();
    EXPECT_TRUE(run.err.contains(QRegularExpression("emblazer-cli: " + QRegularExpression::escape(refused)
                                                    + ": [^\n]*connection refused[^\n]*\\(exit 4: ")))
        << run.err.toStdString();
    for (size_t i = 0; i < printers.size(); ++i)
    {
        // Starts at -1, which no printer can report, so a count that was never read cannot pass
        // for the expected 0.
        int tickets = -1;
        printers[i].runner->WithEngine([&](sim::SimEngine& e) { tickets = int(e.Tickets().size()); });
        EXPECT_EQ(tickets, i == 1 ? 0 : 1) << i;
    }

    // Program too: each printer that answers stores the logo in the slot, through its own Choose
    // Logo and reset wait.
    const Outcome program = Invoke({"program", logo, "--model", "MUX64", "--slot", "2", "--port", first, "--port", last,
                                    "--installation", dir.filePath("inst"), "--json"});
    EXPECT_EQ(program.status, 0) << program.err.toStdString();
    // With several printers the JSON output is one object a line, not one array, so each line is
    // parsed by itself.
    const QStringList results = program.out.trimmed().split('\n');
    ASSERT_EQ(results.size(), 2) << program.out.toStdString();
    for (int i = 0; i < 2; ++i)
    {
        const QJsonObject result = QJsonDocument::fromJson(results[i].toUtf8()).object();
        EXPECT_EQ(result["port"].toString(), i == 0 ? first : last);
        EXPECT_EQ(result["outcome"].toString(), "done") << results[i].toStdString();
        QByteArray stored;
        // The second port of this call is the third printer: index 1 is the refusing one, which
        // was left out.
        printers[i == 0 ? 0 : 2].runner->WithEngine([&](sim::SimEngine& e) { stored = e.Flash(2); });
        EXPECT_FALSE(stored.isEmpty()) << i;
    }
}

// A signal cancels the jobs that run, with nothing printed, and the ports not reached are never
// connected to.
TEST_F(CliNetwork, ASignalEndsAFleetAndThePortsNotReachedAreNeverConnected)
{
    // 9796 bytes at 2000 a second: some five seconds a printer, long after the signal.
    const QString list = FleetFile(6, 2000);
    const QString logo = WriteLogo(dir.filePath("logo.bmp"), 576, 136);
    QProcess process;
    Launch(process, {"test", logo, "--ports-file", list, "--model", "MUX64", "--jobs", "3", "--installation", dir.filePath("inst")});
    // True once each of the first three printers has taken 100 bytes. The query alone is only 3,
    // so by then the logo itself is on its way, and at 2000 bytes a second most of it is still to
    // come.
    const auto transferring = [&] {
        for (size_t i = 0; i < 3; ++i)
        {
            qint64 bytes = 0;
            printers[i].runner->WithEngine([&](sim::SimEngine& e) { bytes = e.ReceivedBytes(); });
            if (bytes < 100)
                return false;
        }
        return true;
    };
    // The wait of 20 ms is also the pause between two looks, and it ends the loop if the program
    // finishes early. The state check below then fails with the program's error output, which is
    // collected only in that case.
    while (!transferring() && !process.waitForFinished(20))
    {
    }
    ASSERT_EQ(process.state(), QProcess::Running) << Collect(process).err.toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    const Outcome run = Collect(process);
    EXPECT_EQ(run.status, 7) << run.err.toStdString();
    // With three jobs at a time the first three ports of the file are cut off in their transfer
    // and the other three never start. The message tells the two apart, and neither group prints a
    // ticket.
    for (size_t i = 0; i < printers.size(); ++i)
    {
        SCOPED_TRACE(i);
        const QString url = printers[i].Url();
        EXPECT_TRUE(run.err.contains(url + (i < 3 ? ": cancelled by a signal before the job's end (exit 7: cancelled)"
                                                  : ": cancelled by a signal before its turn came (exit 7: cancelled)")))
            << run.err.toStdString();
        int tickets = -1;
        printers[i].runner->WithEngine([&](sim::SimEngine& e) { tickets = int(e.Tickets().size()); });
        EXPECT_EQ(tickets, 0);
        if (i >= 3)
            EXPECT_EQ(printers[i].runner->Connections(), 0);
    }
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// On a terminal the fleet's progress is one line that stays within its width, the ports in the
// order given, the ones that do not fit counted.
TEST_F(CliNetwork, AFleetsProgressIsOneLineWithinTheTerminal)
{
    // Each transfer takes a quarter of a second: the eight run side by side.
    const QString list = FleetFile(8, 40000);
    const QStringList urls = QString::fromUtf8(testing_support::ReadFile(list)).trimmed().split('\n');
    testing_support::TerminalCapture terminal(80);
    ASSERT_TRUE(terminal.IsOpen());
    QProcess process;
    // The process is attached to the terminal before it is launched, and the terminal is told
    // right after the start. What was drawn is replayed only once the program has ended.
    terminal.Attach(process);
    Launch(process, {"test", WriteLogo(dir.filePath("logo.bmp"), 576, 136), "--ports-file", list, "--model", "MUX64",
                     "--installation", dir.filePath("inst")});
    terminal.Started();
    ASSERT_TRUE(process.waitForFinished(60000));
    const testing_support::TerminalScreen screen = testing_support::Replay(terminal.Wait());
    ASSERT_EQ(Collect(process).status, 0) << screen.lines.join('\n').toStdString();
    // Nothing is left on the current line at the end: the progress is erased when the fleet is
    // done.
    EXPECT_EQ(screen.current, QString());
    // Without this check the loop below would pass on a program that never drew any progress.
    ASSERT_FALSE(screen.erased.isEmpty());
    bool counted = false;
    static const QRegularExpression more("  \\+(\\d+) more$");
    for (const QString& drawn : screen.erased)
    {
        ASSERT_TRUE(drawn.startsWith("sending ")) << drawn.toStdString();
        // The line stays under 80 characters, so the last column is never filled. An entry with a
        // five-digit port takes about 25, so two fit after the prefix and a third would not.
        EXPECT_LT(drawn.size(), 80) << drawn.toStdString();
        QString entries = drawn.mid(8);
        if (const QRegularExpressionMatch m = more.match(entries); m.hasMatch())
        {
            counted = true;
            // Drops the count of the ports that did not fit, such as "  +6 more", so that only
            // real entries are left to split.
            entries.chop(m.capturedLength());
        }
        // Positions in the file must rise from entry to entry. An address that is not in the file
        // gives -1, which is not greater than the starting value, so it fails even as the first
        // entry.
        qsizetype previous = -1;
        for (const QString& item : entries.split("  "))
        {
            const qsizetype at = urls.indexOf(item.section(' ', 0, 0));
            ASSERT_GT(at, previous) << drawn.toStdString();
            EXPECT_TRUE(item.section(' ', 1).endsWith('%')) << drawn.toStdString();
            previous = at;
        }
    }
    // At least one drawn line must have needed the count, or the case of ports that do not fit was
    // never tried.
    EXPECT_TRUE(counted) << "eight addresses do not fit in 80 columns";
}

} // namespace

