// SPDX-License-Identifier: Apache-2.0
// The generic printers of the keyed and legacy forms against the emulator, through emblazer-cli:
// the same sender, routes and ports as the editor's Program, Test and Print Logo.

#include "CliProgram.h"
#include "SimEngine.h"
#include "SimRunner.h"
#include "support/TestSupport.h"
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testing_support::WriteFile;

namespace {

enum class Road { Serial, Usb, Parallel, Net };

class CliGenericForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::CopyInstallation(Path("inst")));
    }
    void TearDown() override
    {
        if (runner)
            runner->Join();
        runner.reset();
        engine.reset();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // One emulated printer of the model, its memory capacity bytes, on the road; its port's name.
    QString StartPrinter(const QString& model, Road road, qint64 capacity)
    {
        // The serial line runs at the speed the file gives, as fast as the line goes.
        const QString cfg = Path("inst/CfgFile/" + model + ".cfg");
        if (road == Road::Serial)
            WriteFile(cfg, testing_support::ReadFile(cfg) + "BaudRate = 115200\n");
        sim::SimOptions options;
        options.configPath = cfg;
        options.baud = 115200;
        options.model = model;
        options.outputDir = Path("tickets");
        options.lineSpeed = road == Road::Serial;
        options.parallel = road == Road::Parallel;
        options.resetMs = 50;
        options.nvCapacity = capacity;
        engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        EXPECT_TRUE(engine->Load(&error)) << error.toStdString();
        sim::RunnerOptions ro;
        ro.fifo = road == Road::Parallel;
        ro.fifoPath = Path("lpt20");
        ro.tcp = road == Road::Net;
        runner = std::make_unique<sim::SimRunner>(*engine, ro);
        EXPECT_TRUE(runner->Open(&error)) << error.toStdString();
        runner->StartThread();
        const QString port = road == Road::Serial ? "COM20" : road == Road::Usb ? "USB20" : road == Road::Net ? "NET20" : "LPT20";
        const QString device = road == Road::Net ? "tcp://" + runner->DevicePath() : runner->DevicePath();
        WriteFile(Path("registry.ini"), ("[Ports]\n" + port + "=" + device + "\n").toUtf8());
        return port;
    }

    Outcome Run(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EMBLAZER_REGISTRY", Path("registry.ini"));
        env.insert("XDG_STATE_HOME", Path("state"));
        process.setProcessEnvironment(env);
        process.start(CliProgram(), args + QStringList{"--installation", Path("inst")});
        EXPECT_TRUE(process.waitForFinished(-1));
        return Collect(process);
    }

    // A one-bit logo with a band of black whose place tells logos apart.
    QString Logo(int w, int h, int band, const QString& name)
    {
        QImage image(w, h, QImage::Format_Mono);
        image.fill(1);
        for (int y = band; y < band + 16 && y < h; ++y)
            for (int x = w / 10; x < w / 2; ++x)
                image.setPixel(x, y, 0);
        EXPECT_TRUE(image.save(Path(name), "BMP"));
        return Path(name);
    }

    // The rows the printer keeps for a logo file (printed dots 1).
    static QByteArray Rows(const QString& logo)
    {
        const QImage image(logo);
        QByteArray rows(image.width() / 8 * image.height(), '\0');
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    rows[y * (image.width() / 8) + x / 8] = char(uchar(rows[y * (image.width() / 8) + x / 8]) | (0x80 >> (x % 8)));
        return rows;
    }

    std::map<QByteArray, sim::GenericForms::Image> Stored()
    {
        std::map<QByteArray, sim::GenericForms::Image> images;
        runner->WithEngine([&](sim::SimEngine& e) { images = e.Generic()->Images(); });
        return images;
    }

    // The first rows of the last ticket, as the printer printed them.
    QByteArray LastTicketRows(int height)
    {
        QStringList tickets;
        runner->WithEngine([&](sim::SimEngine& e) { tickets = e.Tickets(); });
        if (tickets.isEmpty())
            return "no ticket";
        const QImage ticket(tickets.back());
        QByteArray rows(ticket.width() / 8 * height, '\0');
        for (int y = 0; y < height && y < ticket.height(); ++y)
            for (int x = 0; x < ticket.width(); ++x)
                if (qGray(ticket.pixel(x, y)) < 128)
                    rows[y * (ticket.width() / 8) + x / 8] = char(uchar(rows[y * (ticket.width() / 8) + x / 8]) | (0x80 >> (x % 8)));
        return rows;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
};

} // namespace

// Program stores under the slot's key, Print Logo prints it by key, Test prints once and stores
// nothing; a logo the printer's memory has no room for is refused before it is sent: exit 6.
TEST_F(CliGenericForms, KeyedFormProgramsPrintsAndTestsOnEveryTwoWayRoadAndAFullMemoryRefuses)
{
    for (const Road road : {Road::Serial, Road::Usb, Road::Net})
    {
        SCOPED_TRACE(int(road));
        TearDown();
        const QString port = StartPrinter("GENERIC-KEYED", road, 2 * 17280); // room for two 576 x 240 logos
        const QString model = "GENERIC-KEYED";
        const QString first = Logo(576, 240, 20, "first.bmp"), second = Logo(576, 240, 120, "second.bmp");

        const Outcome stored = Run({"program", first, "--port", port, "--model", model, "--slot", "1"});
        ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
        ASSERT_EQ(Stored().count("01"), 1u);
        EXPECT_EQ(Stored().at("01").rows, Rows(first));
        ASSERT_EQ(Run({"program", second, "--port", port, "--model", model, "--slot", "2"}).status, 0);

        const Outcome printed = Run({"print", "--port", port, "--model", model, "--slot", "1"});
        ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
        EXPECT_EQ(LastTicketRows(240), Rows(first));

        const Outcome tested = Run({"test", second, "--port", port, "--model", model});
        ASSERT_EQ(tested.status, 0) << tested.err.toStdString();
        EXPECT_EQ(LastTicketRows(240), Rows(second));
        EXPECT_EQ(Stored().size(), 2u) << "a Test stores nothing";

        const Outcome full = Run({"program", first, "--port", port, "--model", model, "--slot", "3"});
        EXPECT_EQ(full.status, 6) << full.err.toStdString();
        EXPECT_TRUE(full.err.contains("The printer has 0 bytes free for logos; logo 3 needs 17280.")) << full.err.toStdString();
        EXPECT_EQ(Stored().count("03"), 0u);
        // A slot stored again takes the room of its old logo.
        EXPECT_EQ(Run({"program", first, "--port", port, "--model", model, "--slot", "2"}).status, 0);
        EXPECT_EQ(Stored().at("02").rows, Rows(first));

        // What the printer keeps, and deleting it: each told by the printer's own key list.
        const Outcome listed = Run({"slots", "--port", port, "--model", model});
        ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
        EXPECT_EQ(listed.out, "Logos kept: 1, 2 (key codes 01 02)\nFree memory: 0 bytes\n");
        const Outcome erased = Run({"erase", "--port", port, "--model", model, "--slot", "1"});
        ASSERT_EQ(erased.status, 0) << erased.err.toStdString();
        EXPECT_EQ(erased.out, "Logos kept: 2 (key codes 02)\nFree memory: 17280 bytes\n");
        EXPECT_EQ(Stored().count("01"), 0u);
        const Outcome unconfirmed = Run({"erase", "--port", port, "--model", model, "--all"});
        EXPECT_EQ(unconfirmed.status, 3);
        EXPECT_TRUE(unconfirmed.err.contains("give --yes to confirm")) << unconfirmed.err.toStdString();
        EXPECT_EQ(Stored().size(), 1u);
        const Outcome all = Run({"erase", "--port", port, "--model", model, "--all", "--yes"});
        ASSERT_EQ(all.status, 0) << all.err.toStdString();
        EXPECT_EQ(all.out, "Logos kept: none\nFree memory: 34560 bytes\n");
        EXPECT_TRUE(Stored().empty());
    }
}

// Defining the legacy form's images replaces them all: Program asks, and sends the ones stored from
// here before again only when the user says so; otherwise they are lost.
TEST_F(CliGenericForms, LegacyFormProgramAsksAndKeepsTheOtherLogosOnlyWhenTold)
{
    for (const Road road : {Road::Serial, Road::Usb, Road::Net})
    {
        SCOPED_TRACE(int(road));
        TearDown();
        const QString port = StartPrinter("GENERIC-LEGACY", road, 65536);
        const QString model = "GENERIC-LEGACY";
        const QString a = Logo(576, 120, 10, "a.bmp"), b = Logo(576, 120, 70, "b.bmp");

        const Outcome refused = Run({"program", a, "--port", port, "--model", model, "--slot", "2"});
        EXPECT_EQ(refused.status, 3);
        EXPECT_TRUE(refused.err.contains("Storing logo 2 replaces every logo this printer keeps: the logos it keeps now are lost."))
            << refused.err.toStdString();
        EXPECT_TRUE(Stored().empty()) << "nothing is sent unanswered";

        const Outcome first = Run({"program", a, "--port", port, "--model", model, "--slot", "2", "--yes"});
        ASSERT_EQ(first.status, 0) << first.err.toStdString();
        ASSERT_EQ(Stored().size(), 2u) << "image 1 goes out white to number image 2";
        EXPECT_EQ(Stored().at("2").rows, Rows(a));
        EXPECT_EQ(Stored().at("1").rows, QByteArray(72 * 120, '\0'));

        const Outcome kept = Run({"program", b, "--port", port, "--model", model, "--slot", "1", "--yes"});
        ASSERT_EQ(kept.status, 0) << kept.err.toStdString();
        EXPECT_TRUE(kept.err.contains("Logo 2 went to it from here before.")) << kept.err.toStdString();
        ASSERT_EQ(Stored().size(), 2u);
        EXPECT_EQ(Stored().at("1").rows, Rows(b));
        EXPECT_EQ(Stored().at("2").rows, Rows(a)) << "sent again";

        const Outcome alone = Run({"program", a, "--port", port, "--model", model, "--slot", "1", "--no"});
        ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
        EXPECT_TRUE(alone.err.contains("No stores logo 1 alone, and logo 2 is lost.")) << alone.err.toStdString();
        ASSERT_EQ(Stored().size(), 1u);
        EXPECT_EQ(Stored().at("1").rows, Rows(a));

        ASSERT_EQ(Run({"print", "--port", port, "--model", model, "--slot", "1"}).status, 0);
        EXPECT_EQ(LastTicketRows(120), Rows(a));

        // The legacy form cannot be asked what it keeps.
        const Outcome listed = Run({"slots", "--port", port, "--model", model});
        EXPECT_EQ(listed.status, 3);
        EXPECT_TRUE(listed.err.contains("names no keyed form (LogoForm = keyed): the printer cannot tell what it keeps"))
            << listed.err.toStdString();
    }

    // A file that gives no one-time print takes no Test: the menu's rule, named.
    const QString cfg = Path("inst/CfgFile/GENERIC-LEGACY.cfg");
    QByteArray file = testing_support::ReadFile(cfg);
    file.replace("CmdPrintOnce =", "; CmdPrintOnce =");
    ASSERT_TRUE(WriteFile(cfg, file));
    TearDown();
    const QString port = StartPrinter("GENERIC-LEGACY", Road::Usb, 65536);
    const Outcome test = Run({"test", Logo(576, 120, 10, "t.bmp"), "--port", port, "--model", "GENERIC-LEGACY"});
    EXPECT_EQ(test.status, 3);
    EXPECT_TRUE(test.err.contains("the printer file of the GENERIC-LEGACY gives no one-time print (CmdPrintOnce)"))
        << test.err.toStdString();
}

// The parallel port is one-way: the logo goes and is printed, with nothing to ask the printer.
TEST_F(CliGenericForms, BothFormsStoreAndPrintOnTheParallelPort)
{
    for (const QString model : {"GENERIC-KEYED", "GENERIC-LEGACY"})
    {
        SCOPED_TRACE(model.toStdString());
        TearDown();
        const QString port = StartPrinter(model, Road::Parallel, 262144);
        const int height = model == "GENERIC-KEYED" ? 240 : 120;
        const QString logo = Logo(576, height, 30, "logo.bmp");
        const Outcome stored = Run({"program", logo, "--port", port, "--model", model, "--slot", "1", "--yes"});
        ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
        ASSERT_EQ(Stored().size(), 1u);
        EXPECT_EQ(Stored().begin()->second.rows, Rows(logo));
        const Outcome printed = Run({"print", "--port", port, "--model", model, "--slot", "1"});
        ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
        EXPECT_TRUE(testing_support::PumpUntil([&] { return LastTicketRows(height) == Rows(logo); }, 20000));
        EXPECT_EQ(Run({"slots", "--port", port, "--model", model}).status, 3) << "nothing can be asked on a one-way port";
    }
}

// raster writes what Program sends a generic printer: the store command and the logo in the file's
// layout (16 x 10 dots: rows of 2 bytes, or 16 columns of 2 bands).
TEST_F(CliGenericForms, RasterGivesTheStoreCommandAndTheLayoutOfTheForm)
{
    QImage image(16, 10, QImage::Format_Mono);
    image.fill(1);
    image.setPixel(0, 0, 0);
    image.setPixel(15, 9, 0);
    ASSERT_TRUE(image.save(Path("small.bmp"), "BMP"));
    const QByteArray keyed = "LogoForm = keyed\nNLoghi = 9\nDotX = 16\nDotY = 10\nGSImodel = 1\n"
                             "CmdStoreLogo = 1D 28 4C {length+11:2} 30 43 30 {key} 01 {width:2} {height:2} 31\n";
    const QByteArray legacy = "LogoForm = legacy\nLogoLayout = columns\nNLoghi = 2\nDotX = 16\nDotY = 10\nGSImodel = 1\n"
                              "CmdStoreLogo = 1C 71 {count}\nCmdLogoHeader = {widthbytes:2} {heightbytes:2}\n";
    ASSERT_TRUE(WriteFile(Path("keyed.cfg"), keyed));
    ASSERT_TRUE(WriteFile(Path("legacy.cfg"), legacy));
    auto raster = [&](const QString& cfg, const QStringList& more) {
        QProcess p;
        p.start(CliProgram(), QStringList{"raster", Path("small.bmp"), cfg, "-o", Path("out.bin")} + more);
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return testing_support::ReadFile(Path("out.bin"));
    };
    QByteArray rows(20, '\0');
    rows[0] = char(0x80);
    rows[19] = char(0x01);
    EXPECT_EQ(raster(Path("keyed.cfg"), {"--logo", "4"}).toHex(' '),
              (QByteArray::fromHex("1D284C1F00304330303401" "10000A0031") + rows).toHex(' '));
    QByteArray columns(32, '\0');
    columns[0] = char(0x80);       // column 0, band 0: row 0
    columns[31] = char(0x40);      // column 15, band 1: row 9
    EXPECT_EQ(raster(Path("legacy.cfg"), {}).toHex(' '), (QByteArray::fromHex("1C7101" "02000200") + columns).toHex(' '));
}
