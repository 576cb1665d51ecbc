// SPDX-License-Identifier: Apache-2.0
// emblazer-cli's send commands as a script runs them: the real binary against emulated printers on
// pseudo-terminals, its exit codes, its messages, its --json result and what the printers hold.

#include "CliProgram.h"
#include "support/TerminalCapture.h"
#include "support/TestSupport.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <map>
#include <memory>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Runs the command-line program as a child process and judges it from both ends: what it prints
// and returns, and what the emulated printer at the other end recorded. AddPrinter starts an
// emulator on its own thread and lists its device in registry.ini; Launch points the child at that
// file and at a private copy of the installation; Invoke waits and collects. A printer therefore
// has to exist before the program that uses it is launched. Emulator state is read inside
// WithEngine, and TearDown joins the threads before the printers are destroyed.
struct Printer {
    QString port;
    std::unique_ptr<sim::SimEngine> engine;
    // Built over *engine, so it is declared after it: members are destroyed in reverse order and
    // the runner goes first. Both sit behind unique_ptr, which keeps the engine at the same
    // address when a Printer moves into or within the vector.
    std::unique_ptr<sim::SimRunner> runner;
};

enum class Road { Serial, Usb, Parallel };

// The defaults describe a serial printer without faults at 9600 baud, so a test sets just what it
// needs. road has to stay the first member, because Faults{Road::Usb} below fills it by position.
struct Faults {
    Road road = Road::Serial;
    DWORD baud = 9600;
    QString release = "1.00"; // the firmware release it reports
    bool noAnswer = false;
    bool silentRelease = false;
    bool refuseStore = false;
    bool seriousError = false; // a firmware family's first memory block is answered 0x88
    bool throttle = false;
    // A byte count after which the line is lost; the default -1 serves the jobs that are to run to
    // their end.
    qint64 powerLossAfter = -1;
    int code = -1; // the model code it answers instead of its own
};

class CliSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body, so a missing
        // binary is reported once and by its path rather than as a series of failed starts.
        program = CliProgram();
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
        ASSERT_TRUE(dir.isValid());
        // A copy of the bundled installation: the program writes its logs there.
        ASSERT_TRUE(testing_support::CopyInstallation(Path("inst")));
    }

    void TearDown() override
    {
        // The emulator threads must stop while their engines still exist; the vector, and the
        // engines with it, is destroyed after this.
        for (Printer& p : printers)
            p.runner->Join();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // An emulated printer (by default a ZT544: 576 x 120 dots) on COMn, or on USBn (a pty) or LPTn
    // (a FIFO), listed in the registry file.
    Printer& AddPrinter(Faults faults = Faults(), const QString& model = "ZT544")
    {
        Printer p;
        // One counter serves the three roads: the first printer of a test is number 20, and a USB
        // printer added after a serial one is USB21. BadArgumentsAndRefusedInputs relies on its
        // printer being COM20.
        const int n = 20 + int(printers.size());
        p.port = QString(faults.road == Road::Serial ? "COM%1" : faults.road == Road::Usb ? "USB%1" : "LPT%1").arg(n);
        sim::SimOptions options;
        // The emulator reads the bundled file, not the copy under inst. A test that edits the copy
        // therefore changes what the program believes and leaves the printer as it was.
        options.configPath = testing_support::InstallDir() + "CfgFile/" + model + ".cfg";
        options.model = model;
        options.outputDir = Path("tickets-" + p.port);
        options.baud = faults.baud;
        options.lineSpeed = faults.road == Road::Serial;
        options.parallel = faults.road == Road::Parallel;
        options.resetMs = 50;
        options.release = faults.release;
        options.noAnswer = faults.noAnswer;
        options.silentRelease = faults.silentRelease;
        options.refuseStore = faults.refuseStore;
        options.wrongModelCode = faults.code;
        options.seriousError = faults.seriousError;
        p.engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        EXPECT_TRUE(p.engine->Load(&error)) << error.toStdString();
        sim::RunnerOptions runnerOptions;
        runnerOptions.throttle = faults.throttle;
        runnerOptions.powerLossAfter = faults.powerLossAfter;
        runnerOptions.fifo = faults.road == Road::Parallel;
        runnerOptions.fifoPath = Path("lpt-" + p.port);
        p.runner = std::make_unique<sim::SimRunner>(*p.engine, runnerOptions);
        // The device is opened before the thread starts on it and before its path goes into the
        // registry file, so a program launched afterwards finds a printer at the other end.
        EXPECT_TRUE(p.runner->Open(&error)) << error.toStdString();
        p.runner->StartThread();
        printers.push_back(std::move(p));
        // The file is rebuilt from all printers so far on every call, so lines a test added by
        // hand are dropped by the next AddPrinter.
        QByteArray registry = "[Ports]\n";
        for (const Printer& each : printers)
            registry += each.port.toUtf8() + "=" + each.runner->DevicePath().toUtf8() + "\n";
        WriteFile(Path("registry.ini"), registry);
        // The reference is good until the next AddPrinter, which may make the vector reallocate.
        // Tests with several printers at once copy the port name or index printers instead.
        return printers.back();
    }

    void Launch(QProcess& process, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EMBLAZER_REGISTRY", Path("registry.ini"));
        // As from cron or a configuration-management agent: no login session.
        env.remove("XDG_RUNTIME_DIR");
        process.setProcessEnvironment(env);
        QStringList all = args;
        // The four commands that work on a port get the private installation, which tests may
        // edit. value(0) is an empty string when there are no arguments, so nothing is added then.
        if (QStringList{"detect", "test", "program", "print"}.contains(args.value(0)))
            all << "--installation" << Path("inst");
        process.start(program, all);
        ASSERT_TRUE(process.waitForStarted());
    }

    Outcome Invoke(const QStringList& args)
    {
        QProcess process;
        Launch(process, args);
        EXPECT_TRUE(process.waitForFinished(-1));
        return Collect(process);
    }

    // A one-bit logo of w x h dots with a black band, so that the raster is not all white.
    QString Logo(int w, int h, const QString& name = "logo.bmp")
    {
        // The band lies off centre, so a shifted, mirrored or inverted print does not match: for
        // 576 x 120 dots it covers columns 57 to 287 and rows 20 to 59. In a mono image Qt gives
        // index 1 white and index 0 black.
        QImage image(w, h, QImage::Format_Mono);
        image.fill(1);
        for (int y = h / 6; y < h / 2; ++y)
            for (int x = w / 10; x < w / 2; ++x)
                image.setPixel(x, y, 0);
        EXPECT_TRUE(image.save(Path(name), "BMP"));
        return Path(name);
    }

    qint64 ReceivedBytes(Printer& p)
    {
        qint64 bytes = -1;
        // The emulator's thread may change the engine while the program runs, so the count is
        // copied out inside WithEngine rather than read from the engine directly.
        p.runner->WithEngine([&](sim::SimEngine& e) { bytes = e.ReceivedBytes(); });
        return bytes;
    }

    int WriteCount(Printer& p, int slot)
    {
        int count = -1;
        p.runner->WithEngine([&](sim::SimEngine& e) { count = e.WriteCount(slot); });
        return count;
    }

    // Standard error is no terminal: the progress is silent.
    static void ExpectNoProgress(const QString& err)
    {
        // Carriage return and escape are what a redrawn line needs; the words are searched for
        // too, in case the text comes out without its control characters.
        for (const char* progress : {"\r", "\033", "sending", "emblazer-progress"})
            EXPECT_FALSE(err.contains(QLatin1String(progress))) << progress << "\n" << err.toStdString();
    }

    QString program;
    QTemporaryDir dir;
    std::vector<Printer> printers;
};

TEST_F(CliSend, DetectNamesTheEmulatedModelSpeedAndRelease)
{
    Printer& p = AddPrinter();
    // --no answers the Juv92 question that serial detection asks; without it the run is refused,
    // as AQuestionWithoutAnAnswerFlagIsRefusedByName shows.
    const Outcome run = Invoke({"detect", "--port", p.port, "--no", "--json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(result["model"].toString(), "ZT544");
    EXPECT_EQ(result["speed"].toInt(), 9600);
    EXPECT_EQ(result["release"].toString(), "1.00");
    EXPECT_EQ(result["outcome"].toString(), "done");
    EXPECT_TRUE(result["printerFile"].toString().endsWith("CfgFile/ZT544.cfg"));
    EXPECT_TRUE(run.err.contains("Emblazer: It was detected printer ZT544")) << run.err.toStdString();
    // Asked of the emulator's end after the program has exited: a process left behind with the
    // port open would show here.
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
}

// A JUV92 is asked for its release by its own query, as its jobs ask it.
TEST_F(CliSend, DetectOfAJuv92ReadsItsOwnRelease)
{
    Printer& p = AddPrinter(Faults(), "JUV92");
    const Outcome run = Invoke({"detect", "--port", p.port, "--yes", "--json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(result["model"].toString(), "JUV92");
    // The emulator was given the default release 1.00, so 1.80 is not that general setting but
    // what this model reports for itself.
    EXPECT_EQ(result["release"].toString(), "1.80");
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
}

TEST_F(CliSend, DetectOnAUsbPrinterNamesTheModelAndReleaseAndNoSpeed)
{
    for (const bool byDevice : {false, true})
    {
        SCOPED_TRACE(byDevice ? "by device" : "by name");
        Faults usb;
        usb.road = Road::Usb;
        // The printer's text reaches a terminal: its control characters are shown as '?'.
        usb.release = byDevice ? "2.71\x1b[2J" : "3.14";
        const QString shown = byDevice ? "2.71?[2J" : "3.14";
        Printer& p = AddPrinter(usb, "MUX64");
        // A device path is accepted in place of a port name, yet the result below must give the
        // USBn name that the registry file maps to it.
        const QString port = byDevice ? p.runner->DevicePath() : p.port;
        // No question on the USB road: the detection alone identifies the printer.
        const Outcome json = Invoke({"detect", "--port", port, "--json"});
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(json.out.toUtf8()).object();
        EXPECT_EQ(result["port"].toString(), p.port);
        EXPECT_EQ(result["model"].toString(), "MUX64");
        EXPECT_TRUE(result["printerFile"].toString().endsWith("CfgFile/MUX64.cfg")) << json.out.toStdString();
        // The key is there and null rather than 0, and the text form below leaves the speed line
        // out altogether.
        EXPECT_TRUE(result["speed"].isNull()) << json.out.toStdString();
        EXPECT_EQ(result["release"].toString(), shown);
        EXPECT_EQ(result["outcome"].toString(), "done");
        EXPECT_TRUE(json.err.contains("Emblazer: It was detected printer MUX64")) << json.err.toStdString();
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());

        const Outcome text = Invoke({"detect", "--port", port});
        ASSERT_EQ(text.status, 0) << text.err.toStdString();
        EXPECT_EQ(text.out.toStdString(), QString("model: MUX64\nprinter file: %1\nrelease: %2\n")
                                              .arg(result["printerFile"].toString(), shown)
                                              .toStdString());
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    }
}

TEST_F(CliSend, DetectOnSerialAndUsbPortsInOneCallGivesEachPrinterItsLines)
{
    // The name is copied, because the second AddPrinter may move the printers and leave a
    // reference to the first one dangling.
    const QString serial = AddPrinter().port;
    Faults usb;
    usb.road = Road::Usb;
    usb.release = "3.14";
    const QString usbPort = AddPrinter(usb, "MUX64").port;
    const Outcome run = Invoke({"detect", "--port", serial, "--port", usbPort, "--no"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Holds a placeholder that each file.arg() fills in a copy. The four-argument arg below works
    // in one pass, so a %1 appearing inside a substituted path would be left alone.
    const QString file = Path("inst/CfgFile/%1.cfg");
    // With several ports each line starts with its port, and the printers come in the order of the
    // --port options, the serial one with a speed line and the USB one without.
    EXPECT_EQ(run.out.toStdString(), QString("%1: model: ZT544\n%1: printer file: %2\n%1: speed: 9600\n%1: release: 1.00\n"
                                             "%3: model: MUX64\n%3: printer file: %4\n%3: release: 3.14\n")
                                         .arg(serial, file.arg("ZT544"), usbPort, file.arg("MUX64"))
                                         .toStdString());
}

TEST_F(CliSend, DetectFailsOnAPrinterThatIsSilentOrGivesNoRelease)
{
    struct Case {
        const char* name;
        Road road;
        bool noAnswer;
        bool silentRelease;
        QStringList extra;
        const char* message;
    };
    // Three ways to fail share one outcome: no answer at all, an answer but no release, and a
    // model other than the one named. The serial row needs --no to get past the Juv92 question.
    const std::vector<Case> cases = {
        {"silent USB printer", Road::Usb, true, false, {}, "Error: \"Warning! The Selected Printer is OFFLINE!\""},
        {"USB printer without a release", Road::Usb, false, true, {}, "does not answer the firmware release query"},
        // Named rather than detected: the link is opened for the query, and the printer must be that model.
        {"USB printer other than --model", Road::Usb, false, false, {"--model", "ZT544"},
         "The selected printer don't matck the printer connected."},
        {"serial printer without a release", Road::Serial, false, true, {"--no"}, "does not answer the firmware release query"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Faults faults;
        faults.road = c.road;
        faults.noAnswer = c.noAnswer;
        faults.silentRelease = c.silentRelease;
        Printer& p = AddPrinter(faults, "MUX64");
        const Outcome run = Invoke(QStringList{"detect", "--port", p.port, "--json"} + c.extra);
        EXPECT_EQ(run.status, 4) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(p.port + ": ")) << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(result["outcome"].toString(), "printer not found") << run.out.toStdString();
        // toString() gives an empty string for a missing or null value too, so this accepts any
        // form of having no release.
        EXPECT_EQ(result["release"].toString(), "");
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    }
}

TEST_F(CliSend, AQuestionWithoutAnAnswerFlagIsRefusedByName)
{
    Printer& p = AddPrinter();
    // Neither answer flag is given, so the question cannot be settled: the run has to end with 3
    // instead of waiting for someone to reply.
    const Outcome run = Invoke({"detect", "--port", p.port});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains("Emblazer: Your printer is a Juv92 ?")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("give --yes to answer Yes or --no to answer No")) << run.err.toStdString();
}

TEST_F(CliSend, ProgramStoresInTheSlotAndPrintAndTestPrintTheLogoDotForDot)
{
    Printer& p = AddPrinter();
    const QString logo = Logo(576, 120);
    const Outcome stored = Invoke({"program", logo, "--port", p.port, "--model", "ZT544", "--slot", "2", "--json"});
    ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(WriteCount(p, 2), 1);
    EXPECT_EQ(WriteCount(p, 1), 0);
    const QJsonObject result = QJsonDocument::fromJson(stored.out.toUtf8()).object();
    EXPECT_EQ(result["exit"].toInt(), 0);
    // One bit a dot makes 576 * 120 / 8 = 8640 bytes of raster, and four more bytes bring the
    // count to 8644.
    EXPECT_EQ(result["bytes"].toInt(), 4 + 576 * 120 / 8);
    EXPECT_TRUE(stored.err.contains("Send logo to printer: Logo successfully programmed to printer.")) << stored.err.toStdString();
    ExpectNoProgress(stored.err);

    // The stored logo printed from its slot, then the logo sent and printed from RAM.
    const QImage expected(logo);
    // The order matters: print needs the logo that program left in slot 2, and test then sends the
    // same picture again without using the slot.
    const std::vector<QStringList> prints = {{"print", "--slot", "2"}, {"test", logo}};
    for (size_t i = 0; i < prints.size(); ++i)
    {
        SCOPED_TRACE(prints[i].join(' ').toStdString());
        const Outcome printed = Invoke(QStringList(prints[i]) << "--port" << p.port << "--model" << "ZT544");
        ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
        QStringList tickets;
        p.runner->WithEngine([&](sim::SimEngine& e) { tickets = e.Tickets(); });
        ASSERT_EQ(tickets.size(), qsizetype(i + 1));
        const QImage ticket(tickets.back());
        // The ticket may be taller than the logo, and rows below the logo are not compared. Both
        // pictures are split at grey 128, so the comparison is of black and white dots whatever
        // their pixel formats.
        ASSERT_GE(ticket.height(), expected.height());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(qGray(ticket.pixel(x, y)) < 128, qGray(expected.pixel(x, y)) < 128) << x << "," << y;
    }
    // Still 1 after the test command: a logo printed from RAM must not touch the flash slot.
    EXPECT_EQ(WriteCount(p, 2), 1);
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
}

TEST_F(CliSend, ProgramAndPrintOnUsbAndParallelPorts)
{
    struct Case {
        const char* name;
        Road road;
        bool byDevice; // --port names the device rather than the port
    };
    for (const Case& c : {Case{"USB by name", Road::Usb, false}, Case{"USB by device", Road::Usb, true},
                          Case{"parallel", Road::Parallel, false}})
    {
        SCOPED_TRACE(c.name);
        Faults faults;
        faults.road = c.road;
        Printer& p = AddPrinter(faults, "MUX64");
        const QString port = c.byDevice ? p.runner->DevicePath() : p.port;
        const QString logo = Logo(576, 136, p.port + ".bmp");
        const Outcome stored = Invoke({"program", logo, "--port", port, "--model", "MUX64", "--slot", "2", "--json"});
        ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(stored.out.toUtf8()).object()["port"].toString(), p.port);
        EXPECT_EQ(WriteCount(p, 2), 1);
        EXPECT_EQ(WriteCount(p, 1), 0);

        const Outcome printed = Invoke({"print", "--slot", "2", "--port", port, "--model", "MUX64"});
        ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
        QStringList tickets;
        p.runner->WithEngine([&](sim::SimEngine& e) { tickets = e.Tickets(); });
        ASSERT_EQ(tickets.size(), 1);
        const QImage expected(logo);
        const QImage ticket(tickets.back());
        ASSERT_GE(ticket.height(), expected.height());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(qGray(ticket.pixel(x, y)) < 128, qGray(expected.pixel(x, y)) < 128) << x << "," << y;
        EXPECT_EQ(WriteCount(p, 2), 1);
        // The parallel road is left out here: its device is a FIFO, and the question is put to the
        // USB devices alone.
        if (c.road == Road::Usb)
        {
            EXPECT_FALSE(p.runner->IsLineOpenByProgram());
        }
    }
}

TEST_F(CliSend, APhotographIsConvertedAndFittedOnTheWay)
{
    Printer& p = AddPrinter();
    // A grey ramp of another size than the printer's, as a PNG.
    QImage photo(300, 200, QImage::Format_RGB32);
    // Grey rises with x from 0 at the left edge to 299 * 255 / 299 = 255 at the right, and reaches
    // the threshold of 100 at column 118.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 299, x * 255 / 299, x * 255 / 299));
    ASSERT_TRUE(photo.save(Path("photo.png"), "PNG"));
    const Outcome run = Invoke({"program", Path("photo.png"), "--port", p.port, "--model", "ZT544", "--slot", "1",
                            "--placement", "resize", "--threshold", "100"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("converted at threshold 100")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The logo is 300 x 200 dots, the printer's 576 x 120: placed resize")) << run.err.toStdString();
    QByteArray flash;
    p.runner->WithEngine([&](sim::SimEngine& e) { flash = e.Flash(1); });
    ASSERT_EQ(flash.size(), 576 * 120 / 8);
    // Resized to 180 x 120 in the middle: white sides, dark on the left of the picture, light on its right.
    const auto dot = [&](int x, int y) { return (uchar(flash[y * 72 + x / 8]) >> (7 - x % 8)) & 1; };
    // The scale is 120 / 200 = 0.6, which gives 180 x 120 with (576 - 180) / 2 = 198 white columns
    // on each side. Column 200 is then near the ramp's dark edge and prints; column 370 comes from
    // about source column 287, grey about 244, and stays white. In dot(), a row is 72 bytes and
    // the top bit of a byte is its leftmost dot.
    EXPECT_EQ(dot(10, 60), 0);
    EXPECT_EQ(dot(570, 60), 0);
    EXPECT_EQ(dot(200, 60), 1);
    EXPECT_EQ(dot(370, 60), 0);
}

// The exit code tells a script where the job ended: 4 when no printer was found, 5 when the
// transfer broke off, 6 when the printer itself said no. In none of the rows may the slot count as
// written.
TEST_F(CliSend, FailuresGiveTheirExitCodeAndMessageAndLeaveNoPortOpen)
{
    struct Case {
        const char* name;
        Faults faults;
        int status;
        const char* message;
        QString model = "ZT544";
    };
    Faults silent;
    silent.noAnswer = true;
    Faults powerLoss;
    // 3000 of the job's 8644 bytes, so the line goes in the middle of the raster.
    powerLoss.powerLossAfter = 3000;
    Faults refusing;
    refusing.refuseStore = true;
    Faults serious;
    serious.seriousError = true;
    // The line is lost once the raster is out (the last packet went out whole, or in part).
    Faults lostBeforeStore;
    // 4 + 8640 = 8644 is the whole job: the data got through, but the line was gone before the
    // store, so success must not be reported.
    lostBeforeStore.powerLossAfter = 4 + 576 * 120 / 8;
    Faults lostInLastPacket;
    // 8544 bytes, 100 short of the job's end.
    lostInLastPacket.powerLossAfter = 4 + 576 * 120 / 8 - 100;
    const std::vector<Case> cases = {
        {"silent printer", silent, 4, "printer not found"},
        {"power loss mid-transfer", powerLoss, 5, "transfer failed"},
        {"power loss before the store", lostBeforeStore, 5, "transfer failed"},
        {"power loss in the last packet", lostInLastPacket, 5, "transfer failed"},
        // This model acknowledges its store, so that a refusal is seen.
        {"store refused", refusing, 6, "Logo not successfully programmed to printer", "PELTOGUX"},
        // A firmware family's printer answers each block: a serious error is its refusal.
        {"block refused", serious, 6, "Serious error: ", "GLANT34E"},
    };
    const QString logo = Logo(576, 120);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Printer& p = AddPrinter(c.faults, c.model);
        const Outcome run = Invoke({"program", logo, "--port", p.port, "--model", c.model, "--slot", "1"});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString("(exit %1: ").arg(c.status))) << run.err.toStdString();
        EXPECT_EQ(WriteCount(p, 1), 0);
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    }
}

// Test Logo is not offered on printers whose transfer stores or that take no Test, Test and Print
// Logo not on a printer that acknowledges its store: the command line refuses them before the port.
TEST_F(CliSend, ACommandTheMenuDoesNotOfferIsRefusedAndThePrinterGetsNothing)
{
    struct Case {
        const char* model;
        QStringList command;
        const char* rule;
    };
    const QString logo = Logo(576, 120);
    const Case cases[] = {
        {"DOMB7314", {"test", logo}, "Test Logo is unavailable: the DOMB7314 takes no Test"},
        {"RV7364Z", {"test", logo}, "Test Logo is unavailable: the RV7364Z takes no Test"},
        {"GLANT34E", {"test", logo}, "Test Logo is unavailable: the GLANT34E takes no Test"},
        {"BRIXNN", {"test", logo}, "Test Logo is unavailable: the BRIXNN takes no Test"},
        {"PELTOGUX", {"test", logo}, "Test Logo is unavailable: the printer acknowledges its flash store"},
        {"PELTOGUX", {"print", "--slot", "1"}, "Print Logo is unavailable: the printer acknowledges its flash store"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(QString("%1 %2").arg(c.model, c.command.first()).toStdString());
        Printer& p = AddPrinter(Faults(), c.model);
        // --json is given so that the rule is also checked in the result's message, which has to
        // start with it.
        const Outcome run = Invoke(QStringList(c.command) << "--port" << p.port << "--model" << c.model << "--json");
        EXPECT_EQ(run.status, 3) << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(result["outcome"].toString(), "refused");
        EXPECT_TRUE(result["message"].toString().startsWith(c.rule)) << result["message"].toString().toStdString();
        EXPECT_TRUE(run.err.contains(c.rule)) << run.err.toStdString();
        // Zero bytes at the printer shows that the refusal came before any query went out, not
        // after a detection.
        EXPECT_EQ(ReceivedBytes(p), 0);
        EXPECT_EQ(WriteCount(p, 1), 0);
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    }
}

// Without an answer for the window a fiscal printer's speed is chosen in, the job is refused and
// the window named, never taken for a cancel; with one it stores.
TEST_F(CliSend, AFiscalPrinterTakesItsLineSpeedFromTheSpeedOption)
{
    Printer& p = AddPrinter(Faults(), "TOLVAN6");
    const QString logo = Logo(576, 120);
    // Hides the fixture's program member within this test; Invoke still starts the binary named by
    // the member.
    const QStringList program = {"program", logo, "--port", p.port, "--model", "TOLVAN6", "--slot", "1"};
    const Outcome refused = Invoke(program);
    EXPECT_EQ(refused.status, 3) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("\"Select BaudRate...\" window: give --speed 9600, 19200 or 38400")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("signal")) << refused.err.toStdString();
    EXPECT_EQ(WriteCount(p, 1), 0);

    const Outcome stored = Invoke(QStringList(program) << "--speed" << "19200");
    ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(WriteCount(p, 1), 1);
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    // A speed outside the offered three is a bad argument and ends with 2, where the missing speed
    // above ended with 3.
    EXPECT_EQ(Invoke(QStringList(program) << "--speed" << "14400").status, 2);
}

// A USB printer that does not answer, answers as another model or is gone (OFFLINE) is not there:
// as on serial, whatever the command.
TEST_F(CliSend, AUsbPrinterThatIsSilentOrAnotherModelOrGoneIsNotFound)
{
    Faults silent;
    silent.road = Road::Usb;
    silent.noAnswer = true;
    Faults foreign;
    foreign.road = Road::Usb;
    foreign.code = 0x21;
    struct Case {
        const char* name;
        Faults faults;
        const char* box; // empty: no box of its own is expected
        bool gone = false;
    };
    // An empty box is found in every text, so the silent row rests on the status and the "printer
    // not found" check. In the gone row the emulated printer has no fault and stays unused,
    // because the port is switched to USB99.
    const Case cases[] = {{"silent", silent, ""}, {"foreign", foreign, "don't matck"}, {"gone", Faults{Road::Usb}, "OFFLINE", true}};
    const QString logo = Logo(576, 136);
    for (const Case& c : cases)
        for (const QStringList& command : {QStringList{"program", logo, "--slot", "1"}, QStringList{"print", "--slot", "1"}})
        {
            SCOPED_TRACE(QString("%1 %2").arg(command.first(), c.name).toStdString());
            Printer& p = AddPrinter(c.faults, "MUX64");
            QString port = p.port;
            if (c.gone)
            {
                // Listed in the registry file, its device unplugged.
                port = "USB99";
                QByteArray registry = ReadFile(Path("registry.ini"));
                // The line is added again on each pass, since AddPrinter has just rewritten the
                // file without it. Nothing creates the path it names, so opening the device has to
                // fail.
                ASSERT_TRUE(WriteFile(Path("registry.ini"), registry + "USB99=" + Path("unplugged").toUtf8() + "\n"));
            }
            const Outcome run = Invoke(QStringList(command) << "--port" << port << "--model" << "MUX64");
            EXPECT_EQ(run.status, 4) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.box)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("(exit 4: printer not found)")) << run.err.toStdString();
            EXPECT_EQ(WriteCount(p, 1), 0);
        }
}

TEST_F(CliSend, AFlagOfThePrinterFileThatIsNoNumberIsNamedAndNothingIsSent)
{
    Printer& p = AddPrinter();
    const QString cfg = Path("inst/CfgFile/ZT544.cfg");
    QByteArray file = ReadFile(cfg);
    // Without this check a changed value in the bundled file would make the replacement do
    // nothing, and the job would run as normal.
    ASSERT_TRUE(file.contains("PrnLogoFlash = 0"));
    ASSERT_TRUE(WriteFile(cfg, file.replace("PrnLogoFlash = 0", "PrnLogoFlash = yes")));
    const Outcome run = Invoke({"program", Logo(576, 120), "--port", p.port, "--model", "ZT544", "--slot", "1"});
    EXPECT_EQ(run.status, 3) << run.err.toStdString(); // the printer file refused
    EXPECT_TRUE(run.err.contains("PrnLogoFlash = yes in ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("ZT544.cfg is not a flag (0 … 4294967295)")) << run.err.toStdString();
    EXPECT_EQ(WriteCount(p, 1), 0);
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
}

TEST_F(CliSend, APortTheUserMayNotOpenIsNamedOnStandardErrorWithTheGroupToJoin)
{
    const char* device = testing_support::kNoWriteFile;
    if (!testing_support::NoWriteFileRefuses())
        GTEST_SKIP() << "no file refuses its opening here";
    ASSERT_TRUE(WriteFile(Path("registry.ini"), QByteArray("[Ports]\nCOM30=") + device + "\nLPT30=" + device + "\nUSB30="
                                                    + device + "\n"));
    struct Row {
        const char* port;
        const char* model;
        QString said;
    };
    // The group is filled in by arg() first, at both %1, which leaves the %1 in said as the one
    // place for the device later.
    const QString remedy = QString(". Add your user to the group \"%1\" (sudo usermod -aG %1 $USER), then log out and in again.");
    for (const Row& r : {Row{"COM30", "ZT544", "The serial port COM30 could not be opened: you may not open %1" + remedy.arg("dialout")},
                         Row{"LPT30", "MUX64", "The parallel port LPT30 could not be opened: you may not open %1" + remedy.arg("lp")},
                         Row{"USB30", "MUX64", "The USB printer USB30 could not be opened: you may not open %1" + remedy.arg("lp")}})
    {
        SCOPED_TRACE(r.port);
        const Outcome run = Invoke({"program", Logo(576, 120), "--port", r.port, "--model", r.model, "--slot", "1"});
        EXPECT_EQ(run.status, 4) << run.err.toStdString(); // no printer reached
        EXPECT_TRUE(run.err.contains(r.said.arg(device))) << run.err.toStdString();
    }
}

TEST_F(CliSend, AUsbDeviceThatNeverRunsDryEndsTheJobAsNoPrinter)
{
    // /dev/zero always has more bytes to read, so code that drains old input until none is left
    // would never return. Invoke waits without a limit, so such a loop would hang the test; the
    // expected end is a model mismatch.
    ASSERT_TRUE(WriteFile(Path("registry.ini"), "[Ports]\nUSB31=/dev/zero\n"));
    const Outcome run = Invoke({"program", Logo(576, 120), "--port", "USB31", "--model", "MUX64", "--slot", "1"});
    EXPECT_EQ(run.status, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The selected printer don't matck the printer connected.")) << run.err.toStdString();
}

TEST_F(CliSend, SigtermDuringATransferCancelsWithNothingStored)
{
    struct Row {
        const char* road;
        const char* model;
        int dotY;
    };
    // The parallel model warns about its select and fault lines before the transfer: that warning
    // is no reason for the job's end. Its tallest logo goes out a byte at a time, long enough for
    // the signal to come while it goes.
    for (const Row& r : {Row{"serial", "ZT544", 120}, Row{"parallel", "MUX64", 4096}})
    {
        SCOPED_TRACE(r.road);
        Faults faults;
        faults.road = QByteArray(r.road) == "parallel" ? Road::Parallel : Road::Serial;
        // The serial printer is throttled to keep its 8644-byte job going until the signal comes;
        // the parallel one relies on size instead, with 576 * 4096 / 8 = 294912 bytes of raster.
        faults.throttle = faults.road == Road::Serial;
        if (faults.road == Road::Parallel)
        {
            const QString cfg = Path("inst/CfgFile/MUX64.cfg");
            QByteArray file = ReadFile(cfg);
            // If the height were not found, the replacement below would leave the printer at its
            // old size. The new height goes out in bytes, 4096 / 8 = 512, which a single byte
            // cannot hold.
            ASSERT_TRUE(file.contains("DotY = 136"));
            // A logo that tall needs a transfer command that can say so: its height in two bytes.
            file.replace("DotY = 136", "DotY = 4096").replace("CmdTxLogo = 1D 2A 48 11", "CmdTxLogo = 1D 2A {widthbytes} {heightbytes:2}");
            ASSERT_TRUE(WriteFile(cfg, file));
        }
        Printer& p = AddPrinter(faults, r.model);
        QProcess process;
        Launch(process, {"program", Logo(576, r.dotY), "--port", p.port, "--model", r.model, "--slot", "1"});
        // The raster has begun to arrive: the job is in its transfer.
        const auto receivedRaster = [&] {
            qint64 bytes = 0;
            p.runner->WithEngine([&](sim::SimEngine& e) { bytes = e.ReceivedBytes(); });
            return bytes > 1000;
        };
        // waitForFinished(20) doubles as the pause between looks. It also ends the loop if the
        // program exits early, and the state check below then reports that with the program's
        // messages.
        while (!receivedRaster() && !process.waitForFinished(20))
        {
        }
        ASSERT_EQ(process.state(), QProcess::Running) << Collect(process).err.toStdString();
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(-1));
        const Outcome run = Collect(process);
        EXPECT_EQ(run.status, 7) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(p.port + ": cancelled by a signal before the job's end (exit 7: cancelled)"))
            << run.err.toStdString();
        EXPECT_EQ(WriteCount(p, 1), 0);
        qint64 received = 0;
        p.runner->WithEngine([&](sim::SimEngine& e) { received = e.ReceivedBytes(); });
        // The serial job is 8644 bytes when whole; receiving fewer shows that the signal stopped
        // the transfer and did not merely arrive after it.
        EXPECT_LT(received, 4 + 576 * r.dotY / 8);
        EXPECT_FALSE(p.runner->IsLineOpenByProgram());
    }
}

TEST_F(CliSend, FourPrintersAreProgrammedInOneCallEachWithItsResult)
{
    Faults fast;
    fast.baud = 115200;
    QStringList args = {"program", Logo(576, 120), "--model", "ZT544", "--slot", "2", "--json"};
    for (int i = 0; i < 4; ++i)
        args << "--port" << AddPrinter(fast).port;
    const Outcome run = Invoke(args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ExpectNoProgress(run.err);
    // trimmed() drops the last newline, which split would turn into a fifth, empty entry.
    const QStringList lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    for (int i = 0; i < 4; ++i)
    {
        const QJsonObject result = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        // Results come in the order of the --port options, whichever transfer ended first, so line
        // i belongs to printers[i].
        EXPECT_EQ(result["port"].toString(), printers[size_t(i)].port);
        EXPECT_EQ(result["outcome"].toString(), "done");
        EXPECT_EQ(WriteCount(printers[size_t(i)], 2), 1) << i;
        EXPECT_FALSE(printers[size_t(i)].runner->IsLineOpenByProgram());
    }
}

TEST_F(CliSend, TheProgressIsALineOnATerminal)
{
    // The printers run fast so the transfer is short; the copied model configuration opens the port at
    // their speed, so no speed search (whose replies a starved emulator may miss) comes between.
    Faults fast;
    fast.baud = 115200;
    const QString cfg = Path("inst/CfgFile/ZT544.cfg");
    ASSERT_TRUE(QFileInfo::exists(cfg));
    // Appended to the copied file before the loop, so it holds for both passes.
    WriteFile(cfg, ReadFile(cfg) + "BaudRate = 115200\n");
    const QString logo = Logo(576, 120);
    for (const int count : {1, 3})
    {
        SCOPED_TRACE(QString("%1 ports").arg(count).toStdString());
        QStringList ports;
        QStringList args = {"program", logo, "--model", "ZT544", "--slot", "2"};
        for (int i = 0; i < count; ++i)
        {
            ports << AddPrinter(fast).port;
            args << "--port" << ports.back();
        }

        testing_support::TerminalCapture terminal(80);
        ASSERT_TRUE(terminal.IsOpen());
        QProcess process;
        // Attach has to come before the start and Started after it, because the child's streams
        // are fixed when it is launched.
        terminal.Attach(process);
        Launch(process, args);
        terminal.Started();
        EXPECT_TRUE(process.waitForFinished(-1));
        // Replay turns the raw bytes into finished lines, the line still being drawn and the
        // states that were erased; the checks below look at the three apart.
        const testing_support::TerminalScreen screen = testing_support::Replay(terminal.Wait());
        const QString shown = screen.lines.join('\n');
        ASSERT_EQ(Collect(process).status, 0) << shown.toStdString();

        // The job's own lines are whole: the progress was erased before each and at the end.
        EXPECT_EQ(screen.current, QString());
        for (const QString& port : ports)
            EXPECT_TRUE(screen.lines.contains((count > 1 ? port + ": " : QString())
                                              + "Send logo to printer: Logo successfully programmed to printer."))
                << shown.toStdString();
        for (const QString& line : screen.lines)
            for (const char* progress : {"\033", "sending", "emblazer-progress"})
                EXPECT_FALSE(line.contains(QLatin1String(progress))) << line.toStdString();

        // Every state drawn names the ports in the order given, each percentage rising from 0%.
        static const QRegularExpression entry("^(?:(\\S+) )?(\\d+)%$");
        std::map<QString, std::vector<int>> percents;
        for (const QString& drawn : screen.erased)
        {
            ASSERT_TRUE(drawn.startsWith("sending ")) << drawn.toStdString();
            qsizetype previous = -1;
            // mid(8) drops "sending ". What is left looks like "COM21 0%  COM22 12%": two spaces
            // between ports, one between a port and its figure.
            for (const QString& item : drawn.mid(8).split("  "))
            {
                const QRegularExpressionMatch match = entry.match(item);
                ASSERT_TRUE(match.hasMatch()) << drawn.toStdString();
                ASSERT_EQ(match.captured(1).isEmpty(), count == 1) << drawn.toStdString();
                const qsizetype at = count == 1 ? 0 : ports.indexOf(match.captured(1));
                // indexOf gives -1 for a name that was not asked for, and -1 is not greater than
                // the starting -1, so an unknown port fails here just as a repeated or misplaced
                // one does. A state may leave a port out.
                ASSERT_GT(at, previous) << drawn.toStdString();
                previous = at;
                percents[ports[at]].push_back(match.captured(2).toInt());
            }
        }
        for (const QString& port : ports)
        {
            const std::vector<int>& seen = percents[port];
            ASSERT_FALSE(seen.empty()) << port.toStdString();
            EXPECT_EQ(seen.front(), 0) << port.toStdString();
            EXPECT_GT(seen.back(), 0) << port.toStdString();
            EXPECT_LE(seen.back(), 100) << port.toStdString();
            // Equal neighbours pass, so a redraw in which this port made no progress is accepted,
            // but a fall is not.
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << port.toStdString();
            // Printers of the first pass stay in the vector. In the second, 4 - 3 = 1 is the index
            // of the first new one, so the three ports map to printers 1 to 3.
            EXPECT_EQ(WriteCount(printers[printers.size() - size_t(count) + size_t(ports.indexOf(port))], 2), 1);
        }
    }
}

TEST_F(CliSend, TheWorstResultIsTheExitCodeOfSeveralPorts)
{
    Faults silent;
    silent.noAnswer = true;
    const QString good = AddPrinter().port;
    const QString bad = AddPrinter(silent).port;
    const Outcome run = Invoke({"program", Logo(576, 120), "--model", "ZT544", "--slot", "1", "--port", good, "--port", bad});
    // One port ends with 0 and the other with 4, and the program returns the 4. The good printer
    // still gets its logo.
    EXPECT_EQ(run.status, 4) << run.err.toStdString();
    EXPECT_EQ(WriteCount(printers[0], 1), 1);
    EXPECT_TRUE(run.err.contains(bad + ": ")) << run.err.toStdString();
}

TEST_F(CliSend, BadArgumentsAndRefusedInputs)
{
    AddPrinter();
    const QString logo = Logo(576, 120);
    struct Case {
        QStringList args;
        int status;
        const char* message;
    };
    // Status 2 marks arguments wrong in themselves, 3 a request refused for what it names and 4 a
    // port that does not exist. Slot 99 shows the difference: it is within the range the option
    // takes, 1 to 99, but beyond what this printer keeps.
    const std::vector<Case> cases = {
        {{"program", logo, "--port", "COM20", "--model", "ZT544"}, 2, "program needs --slot N"},
        {{"test", logo}, 2, "test needs --port"},
        {{"test", logo, "--port", "COM20", "--yes", "--no"}, 2, "not both"},
        {{"test", logo, "--port", "COM20", "--placement", "middle"}, 2, "--placement is center"},
        {{"test", logo, "--port", "COM77", "--model", "ZT544"}, 4, "COM77 is no port of this machine"},
        {{"test", logo, "--port", "COM20", "--model", "NOSUCH"}, 3, "NOSUCH is not an installed printer"},
        {{"test", Path("inst"), "--port", "COM20", "--model", "ZT544"}, 3, "directory"},
        {{"program", logo, "--port", "COM20", "--model", "ZT544", "--slot", "99"}, 3, "--slot 99: this printer keeps slots 1-"},
        {{"print", "--port", "COM20", "--model", "ZT544"}, 2, "print needs --slot N"},
        {{"print", "--port", "COM20", "--model", "ZT544", "--slot", "1", "--sub-logos", "5"}, 2, "sub-logos from 1 to 4"},
        {{"print", "--port", "COM20", "--model", "ZT544", "--slot", "1", "--sub-logos", "1,3"}, 3, "prints its logos whole"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_EQ(WriteCount(printers[0], 1), 0);
}

// A result that cannot be written is no success: a full disk or a closed standard output fails
// the run with 1, saying so.
TEST_F(CliSend, AStandardOutputThatCannotBeWrittenFailsTheRun)
{
    Printer& p = AddPrinter();
    const QString logo = Logo(576, 120);
    ASSERT_EQ(Invoke({"psw", "create", Path("fw.psw"), "--printer", "ZT544", "--slot", "576x120"}).status, 0);
    // These runs bypass Launch, which has no way to redirect standard output, so detect has to
    // name the installation itself and the registry variable is set again below.
    const std::vector<QStringList> commands = {{"--help"},
                                               {"info", logo},
                                               {"psw", "list", Path("fw.psw")},
                                               {"ports", "--json"},
                                               {"detect", "--port", p.port, "--no", "--json", "--installation", Path("inst")}};
    for (const bool closed : {false, true})
        for (const QStringList& command : commands)
        {
            SCOPED_TRACE((command.join(' ') + (closed ? " >&-" : " >/dev/full")).toStdString());
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("EMBLAZER_REGISTRY", Path("registry.ini"));
            process.setProcessEnvironment(env);
            if (closed)
            {
                // The shell takes the program as $0 and its arguments as $@, so none of them is
                // parsed again. exec replaces the shell, which makes the exit status the program's
                // own, and >&- closes standard output before it starts.
                process.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" >&-", program} << command);
            }
            else
            {
                // /dev/full opens normally and fails writes with no space left, so the error
                // appears when output is written or flushed, not at the start.
                process.setStandardOutputFile("/dev/full");
                process.start(program, command);
            }
            ASSERT_TRUE(process.waitForFinished(-1));
            const Outcome run = Collect(process);
            EXPECT_EQ(run.status, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("emblazer-cli: cannot write standard output")) << run.err.toStdString();
        }
    EXPECT_FALSE(p.runner->IsLineOpenByProgram());
}

TEST_F(CliSend, PortsListsTheMappedPorts)
{
    Printer& p = AddPrinter();
    const Outcome run = Invoke({"ports", "--json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Matched as text, with no space after the colon, so this also fixes the compact form of the
    // JSON.
    EXPECT_TRUE(run.out.contains(QString("\"name\":\"%1\"").arg(p.port))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(p.runner->DevicePath())) << run.out.toStdString();
    EXPECT_EQ(run.err, "") << "standard error holds the program's own messages alone";
}

} // namespace
