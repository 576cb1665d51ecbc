// emblazer-cli and network printers: the real binary against emulated printers on raw print ports
// of 127.0.0.x, each on a port the system chose.

#include "CliProgram.h"
#include "support/TestSupport.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testing_support::WriteFile;

namespace {

struct NetPrinter {
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    QString Url() const { return "tcp://" + runner->DevicePath(); }
};

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

class CliNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testing_support::CopyInstallation(dir.filePath("inst")));
        WriteFile(dir.filePath("registry.ini"), "[Ports]\n");
    }
    void TearDown() override
    {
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
        EXPECT_TRUE(p.engine->Load());
        runner.tcp = true;
        runner.listenHost = host;
        runner.listenPort = port;
        p.runner = std::make_unique<sim::SimRunner>(*p.engine, runner);
        QString error;
        EXPECT_TRUE(p.runner->Open(&error)) << error.toStdString();
        p.runner->StartThread();
        printers.push_back(std::move(p));
        return printers.back();
    }

    Outcome Invoke(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EMBLAZER_REGISTRY", dir.filePath("registry.ini"));
        process.setProcessEnvironment(env);
        process.start(CliProgram(), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        Outcome run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir;
    std::vector<NetPrinter> printers;
};

TEST_F(CliNetwork, PortsListsTheNetworkPrintersWithTheirAddresses)
{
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
    const quint16 port = first.runner->ListenPort();
    AddPrinter("BRIX744", "127.0.0.5", port);
    sim::RunnerOptions silent;
    silent.stopReadingAfter = 0;
    AddPrinter("MUX64", "127.0.0.3", port, silent);
    sim::RunnerOptions refusing;
    refusing.refuseConnections = true;
    AddPrinter("MUX64", "127.0.0.4", port, refusing);

    const QString tcpPort = QString::number(port);
    const Outcome text = Invoke({"ports", "--scan", "127.0.0.0/29", "--tcp-port", tcpPort, "--installation", dir.filePath("inst")});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, QString("tcp://127.0.0.2:%1\t0x44\tMUX64\ntcp://127.0.0.5:%1\t0x22\tBRIX744\n").arg(port));
    EXPECT_EQ(text.err, "");

    const Outcome json = Invoke({"ports", "--scan=127.0.0.0/29", "--tcp-port=" + tcpPort, "--json", "--installation", dir.filePath("inst")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(found.size(), 2) << json.out.toStdString();
    EXPECT_EQ(found[1].toObject()["address"].toString(), QString("tcp://127.0.0.5:%1").arg(port));
    EXPECT_EQ(found[1].toObject()["modelCode"].toInt(), 0x22);
    EXPECT_EQ(found[1].toObject()["model"].toString(), "BRIX744");

    // Only the model-code query reached the printers, and they were let go.
    for (size_t i : {0u, 1u})
    {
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

} // namespace
