// SPDX-License-Identifier: Apache-2.0
#include "SimEngine.h"
#include "SimRunner.h"
#include "base/LocalFile.h"

#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <utility>

namespace {
// Points at a local of main and owns nothing. It is set only between a successful Open() and the
// return of Run(), so a non-null value means a live runner.
sim::SimRunner* g_runner = nullptr;
// The handler does no more than a null test and a call to Stop(), which the runner allows from a
// signal handler. The clean-up is left to main, which goes on once Run() has returned.
void OnSignal(int)
{
    if (g_runner)
        g_runner->Stop();
}
} // namespace

// Turns the command line into the options of an engine and a runner, then runs the line in the
// main thread until it ends. The exit code is 2 for a command line that is turned down, 1 when the
// engine cannot load or the line cannot be created, and 0 once Run() has returned.
int main(int argc, char** argv)
{
    // The parser takes its arguments from this object, and its help and version texts take the
    // name and version set below. Its event loop is not started: the runner does its own polling.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblazer-printer-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(EMBLAZER_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one printer model, taken from its configuration file, on a pseudo-terminal (serial and USB roads),\n"
        "a FIFO (parallel road) or a raw TCP print port (network road, --road tcp --listen HOST:PORT; one client\n"
        "at a time). Prints the device path (tcp://HOST:PORT) the program should open on the first line of\n"
        "standard output, then runs until SIGINT or SIGTERM. It answers the status (10 04 n), identification\n"
        "(1D 49 n) and speed (1B FE 53 n) commands of docs/port-protocol.md and the configured logo commands;\n"
        "each printed ticket, from one cut to the next, is written as a PNG; flash slots survive in the state file."));
    parser.addHelpOption();
    parser.addVersionOption();
    // An option declared with a value name ("file" here) takes a value and is read with value();
    // one without is a plain flag, read with isSet().
    const QCommandLineOption config({"c", "config"}, "The model's configuration file (required).", "file");
    const QCommandLineOption model({"m", "model"}, "The model name (default: the file's base name).", "name");
    const QCommandLineOption link({"l", "link"}, "Create a symbolic link to the pseudo-terminal at this path.", "path");
    const QCommandLineOption fifo({"f", "fifo"}, "Parallel road: read from a FIFO at this path (created when missing).", "path");
    const QCommandLineOption usb("usb", "USB road: a pseudo-terminal without line speed.");
    const QCommandLineOption road("road", "The road: serial (default), usb (as --usb) or tcp (a raw print port, see --listen).",
                                  "serial|usb|tcp", "serial");
    const QCommandLineOption listen("listen", "Network road: the address to listen on, HOST:PORT or [IPv6]:PORT; port 0\n"
                                    "takes any free one (the first line printed names it). Default 127.0.0.1:9100.",
                                    "address", "127.0.0.1:9100");
    const QCommandLineOption rate("rate", "Network road: take at most this many bytes a second (a real interface's pace).", "bytes");
    const QCommandLineOption refuseConnect("fault-refuse-connections", "Fault (network road): the port is bound but nothing listens: connects are refused.");
    const QCommandLineOption resetAfter("fault-reset-after", "Fault (network road): reset the connection after N bytes received on it.", "n");
    const QCommandLineOption stopReading("fault-stop-reading", "Fault (network road): read no more after N bytes of a connection (0: accept and never read).", "n");
    const QCommandLineOption closeSecond("fault-close-second", "Fault (network road): a second client is accepted and closed at once (else it waits).");
    const QCommandLineOption out({"o", "output"}, "Folder for the printed tickets (ticket-NNNN.png).", "dir");
    const QCommandLineOption state({"s", "state"}, "State file: flash slots and write counters.", "file");
    const QCommandLineOption log("byte-log", "Log of every byte received, in hex, one command a line.", "file");
    // The last argument is the text that value() gives when the option is absent, while isSet()
    // stays false. The number() helper parses this text, so it must be kept equal to the fallback
    // passed there and to the default named in the help.
    const QCommandLineOption baud("baud", "The printer's line speed at power-on (default 9600).", "speed", "9600");
    const QCommandLineOption reset("reset-ms", "Busy time after a flash write, ms (default 3000).", "ms", "3000");
    const QCommandLineOption release("release", "Firmware release text (default 1.00).", "text", "1.00");
    const QCommandLineOption juv("juv-release", "JUV92 release text (GS I 6; default 1.80).", "text", "1.80");
    const QCommandLineOption second("second-code", "Second model code (GS I 5; default: the model code).", "code");
    const QCommandLineOption sub("sub-model", "Sub-model byte (GS I 4, \"Csubmodel\"; default 1).", "n", "1");
    const QCommandLineOption noAnswer("fault-no-answer", "Fault: answer nothing.");
    const QCommandLineOption wrong("fault-model-code", "Fault: report this model code instead.", "code");
    const QCommandLineOption checksum("fault-checksum", "Fault: answer the first N memory blocks 0x99.", "n");
    const QCommandLineOption serious("fault-serious", "Fault: answer the first memory block 0x88.");
    const QCommandLineOption power("fault-power-loss", "Fault: the power goes after N bytes received.", "n");
    const QCommandLineOption powerBack("power-back-ms", "After a power loss, come back on a new pseudo-terminal (and link) after ms.", "ms");
    const QCommandLineOption throttle("fault-throttle", "Fault: take bytes no faster than the program's line speed.");
    const QCommandLineOption capacity("nv-capacity",
                                      "A printer of the keyed or legacy form: its stored-graphics memory in bytes "
                                      "(default 262144 keyed, 65536 legacy); a store that does not fit is refused.",
                                      "BYTES");
    const QCommandLineOption refuse("fault-refuse-store", "Fault: refuse every store (the acknowledged one is answered 0x55).");
    const QCommandLineOption writeNext("fault-write-next", "Fault: answer the memory write command with this next address.", "address");
    const QCommandLineOption neverEnds("fault-never-ends", "Fault: after the last memory block, ask for the first again.");
    const QCommandLineOption noLogos("fault-no-logos-tag", "Fault: the information block names no logo area.");
    const QCommandLineOption silentInfo("fault-silent-info", "Fault: the information request is not answered.");
    const QCommandLineOption silentRelease("fault-silent-release", "Fault: the firmware release (1D 49 03) is not answered.");
    const QCommandLineOption areaEnd("fault-logo-area-end", "Fault: the information block gives this logo area end.", "address");
    const QCommandLineOption writeStatus("fault-write-status", "Fault: answer the memory write command with this status.", "byte");
    const QCommandLineOption replyNext("fault-reply-next", "Fault: the 0x99 and 0x88 fault replies give this next address.", "address");
    const QCommandLineOption lastStatus("fault-last-block-status", "Fault: answer the last memory block with this status and next 0.", "byte");
    const QCommandLineOption refuseLoad("fault-refuse-byte-load", "Fault: answer the byte-load start 0x55.");
    const QCommandLineOption refuseByte("fault-refuse-byte", "Fault: answer byte N (from 0) of the byte-by-byte load 0x55.", "n");
    const QCommandLineOption rasterLoss("fault-power-loss-raster", "Fault: the power goes when N raster bytes are still to come (1: on the last).", "n");
    const QCommandLineOption silentModel("fault-silent-model-queries", "Fault: the first N model-code queries (1D 49 01) are not answered.", "n");
    const QCommandLineOption slowByte("fault-slow-byte", "Fault: answer byte N (from 0) of the byte-by-byte load after 2 s.", "n");
    const QCommandLineOption status("fault-status", "Fault: the status reports the printer off line or out of paper, and nothing prints.",
                                    "offline|paper-out");
    // Only options in this list are known to the parser. One that is declared above but left out
    // here would be turned down as unknown when given.
    parser.addOptions({capacity, config, model, link, fifo, usb, road, listen, rate, refuseConnect, resetAfter, stopReading,
                       closeSecond, out, state, log, baud, reset, release, juv, second, sub, noAnswer,
                       wrong, checksum, serious, power, powerBack, throttle, refuse, status, writeNext, neverEnds, noLogos,
                       areaEnd, silentInfo, silentRelease, writeStatus, replyNext, lastStatus, refuseLoad, refuseByte,
                       rasterLoss, silentModel, slowByte});
    // Ends the program by itself on an unknown option, a missing value, --help or --version, so
    // the code below runs only with options the parser has accepted.
    parser.process(app);

    // The parser has no notion of a required option, hence the test by hand.
    if (!parser.isSet(config))
    {
        std::fprintf(stderr, "emblazer-printer-sim: --config is required (see --help)\n");
        return 2;
    }
    // Files are looked at before anything opens them: a FIFO or a device would hold the emulator
    // in open() for ever. The configuration must be a file; the state file and the byte log may
    // be missing (they are created), else they must be regular files too.
    for (const auto& [option, mayBeMissing] : {std::pair{&config, false}, {&state, true}, {&log, true}})
    {
        const QString path = parser.value(*option);
        // An empty path is what an option left out gives, so there is nothing to look at. A
        // missing configuration file is not let through here: it goes on to the test below.
        if (path.isEmpty() || (mayBeMissing && localfile::KindOf(path) == localfile::Kind::Missing))
            continue;
        if (const QString why = localfile::WhyNotARegularFile(path); !why.isEmpty())
        {
            // The long name is declared last ({"c", "config"}), so constLast() gives the spelling
            // that goes with the two dashes.
            std::fprintf(stderr, "emblazer-printer-sim: --%s: %s\n", qPrintable(option->names().constLast()), qPrintable(why));
            return 2;
        }
    }
    // Reads a number with base 0, so the prefix picks the base: 0x20 is 32, 010 is 8 and 20 is 20.
    // The options for codes, addresses and status bytes can therefore be given in hex. A given
    // value that does not parse ends the program with code 2.
    auto number = [&parser](const QCommandLineOption& o, long long fallback) {
        bool ok = false;
        const long long v = parser.value(o).toLongLong(&ok, 0);
        if (parser.isSet(o) && !ok)
        {
            std::fprintf(stderr, "emblazer-printer-sim: --%s wants a number\n", qPrintable(o.names().constLast()));
            std::exit(2);
        }
        // Three cases remain here. A given option returns its parsed value; an absent one with a
        // default text returns that text parsed ("9600" gives 9600); an absent one without a
        // default has an empty value and returns the fallback.
        return parser.isSet(o) || !parser.value(o).isEmpty() ? (ok ? v : fallback) : fallback;
    };

    sim::SimOptions options;
    options.configPath = parser.value(config);
    options.model = parser.value(model);
    options.outputDir = parser.value(out);
    options.stateFile = parser.value(state);
    options.byteLog = parser.value(log);
    options.baud = DWORD(number(baud, 9600));
    options.resetMs = int(number(reset, 3000));
    options.release = parser.value(release);
    options.juvRelease = parser.value(juv);
    // -1 stands for "not given" wherever 0 is a value one may ask for: --fault-refuse-byte 0 means
    // the first byte. Options that count something, such as --fault-checksum, fall back to 0
    // instead.
    options.secondCode = int(number(second, -1));
    options.subModel = int(number(sub, 1));
    options.noAnswer = parser.isSet(noAnswer);
    options.wrongModelCode = int(number(wrong, -1));
    options.checksumErrors = int(number(checksum, 0));
    options.seriousError = parser.isSet(serious);
    options.refuseStore = parser.isSet(refuse);
    // Unlike number(), this parses in base 10 only, so 0x10000 is refused, and so is a negative
    // size. When the option is absent, the field keeps the value SimOptions starts with.
    if (parser.isSet(capacity))
    {
        bool ok = false;
        options.nvCapacity = parser.value(capacity).toLongLong(&ok);
        if (!ok || options.nvCapacity < 0)
        {
            std::fprintf(stderr, "emblazer-printer-sim: --nv-capacity wants a number of bytes\n");
            return 2;
        }
    }
    options.writeReplyNext = int(number(writeNext, -1));
    options.neverEnds = parser.isSet(neverEnds);
    options.noLogosTag = parser.isSet(noLogos);
    options.silentInfo = parser.isSet(silentInfo);
    options.silentRelease = parser.isSet(silentRelease);
    options.logoAreaEnd = int(number(areaEnd, -1));
    options.writeReplyStatus = int(number(writeStatus, -1));
    options.faultReplyNext = int(number(replyNext, -1));
    options.lastBlockStatus = int(number(lastStatus, -1));
    options.refuseByteLoadStart = parser.isSet(refuseLoad);
    options.refuseByteAt = int(number(refuseByte, -1));
    options.powerLossRasterLeft = int(number(rasterLoss, -1));
    options.silentModelQueries = int(number(silentModel, 0));
    options.slowByteAt = int(number(slowByte, -1));
    // The words are compared exactly, case included. Without the option, statusFault keeps its
    // initial value.
    if (parser.isSet(status))
    {
        const QString which = parser.value(status);
        if (which == QLatin1String("offline"))
            options.statusFault = sim::StatusFault::Offline;
        else if (which == QLatin1String("paper-out"))
            options.statusFault = sim::StatusFault::PaperOut;
        else
        {
            std::fprintf(stderr, "emblazer-printer-sim: --fault-status wants offline or paper-out\n");
            return 2;
        }
    }
    const QString roadName = parser.value(road);
    if (roadName != QLatin1String("serial") && roadName != QLatin1String("usb") && roadName != QLatin1String("tcp"))
    {
        std::fprintf(stderr, "emblazer-printer-sim: --road is serial, usb or tcp\n");
        return 2;
    }
    // The network road is chosen by --road alone, so --usb given next to --road tcp does not
    // change the road.
    const bool tcp = roadName == QLatin1String("tcp");
    // The runner has one line, so a FIFO and a listening socket cannot both be asked for.
    if (tcp && parser.isSet(fifo))
    {
        std::fprintf(stderr, "emblazer-printer-sim: --fifo is the parallel road; it does not go with --road tcp\n");
        return 2;
    }
    QString listenHost;
    int listenPort = -1;
    if (tcp)
    {
        // HOST:PORT, or [IPv6]:PORT; the port is needed (0: any free one).
        const QString address = parser.value(listen);
        // The last colon is the separator, since an IPv6 address has colons of its own. For
        // [::1]:9100 it is at index 5, which leaves [::1] as the host and 9100 as the port. With
        // no colon, or one at index 0, the host stays empty and the address is refused below.
        const int colon = int(address.lastIndexOf(QLatin1Char(':')));
        listenHost = colon > 0 ? address.left(colon) : QString();
        // Brackets are dropped only as a pair: [::1] has 5 characters, and the 3 from index 1 give
        // ::1. The runner gets the bare address and puts the brackets back in DevicePath().
        if (listenHost.startsWith(QLatin1Char('[')) && listenHost.endsWith(QLatin1Char(']')))
            listenHost = listenHost.mid(1, listenHost.size() - 2);
        bool ok = false;
        listenPort = colon > 0 ? address.mid(colon + 1).toInt(&ok) : -1;
        // The range must be checked before the port is narrowed to 16 bits further down: 65536
        // would become 0 there, which asks for any free port. An empty or non-numeric port leaves
        // ok false.
        if (listenHost.isEmpty() || !ok || listenPort < 0 || listenPort > 65535)
        {
            std::fprintf(stderr, "emblazer-printer-sim: --listen wants HOST:PORT or [IPv6]:PORT (port 0: any free one)\n");
            return 2;
        }
    }
    options.parallel = parser.isSet(fifo);
    // Only the serial road has a line speed. All three tests are needed, because --road keeps its
    // default "serial" when --fifo or --usb is given alone.
    options.lineSpeed = !parser.isSet(fifo) && !parser.isSet(usb) && roadName == QLatin1String("serial");

    sim::SimEngine engine(options);
    QString error;
    // Loading comes before the line is opened, so a configuration that fails to load leaves no
    // device, link or listening port behind.
    if (!engine.Load(&error))
    {
        std::fprintf(stderr, "emblazer-printer-sim: %s\n", qPrintable(error));
        return 1;
    }
    sim::RunnerOptions ro;
    ro.fifo = parser.isSet(fifo);
    ro.fifoPath = parser.value(fifo);
    ro.linkPath = parser.value(link);
    ro.throttle = parser.isSet(throttle);
    ro.powerLossAfter = number(power, -1);
    ro.powerBackMs = int(number(powerBack, -1));
    ro.tcp = tcp;
    // On the other roads these fields keep the defaults of RunnerOptions, and the network options
    // are not looked at. For the two byte limits -1 means no limit, because 0 is a real request:
    // --fault-stop-reading 0 accepts a client and never reads from it.
    if (tcp)
    {
        ro.listenHost = listenHost;
        ro.listenPort = quint16(listenPort);
        ro.tcpRate = number(rate, 0);
        ro.refuseConnections = parser.isSet(refuseConnect);
        ro.resetAfter = number(resetAfter, -1);
        ro.stopReadingAfter = number(stopReading, -1);
        ro.closeSecond = parser.isSet(closeSecond);
    }
    // The runner keeps a reference to the engine, so the engine must be declared first: locals are
    // destroyed in reverse order, and the runner goes before what it refers to.
    sim::SimRunner runner(engine, ro);
    if (!runner.Open(&error))
    {
        std::fprintf(stderr, "emblazer-printer-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s%s\n", tcp ? "tcp://" : "", qPrintable(runner.DevicePath()));
    // Standard output is buffered in full when it goes to a pipe, so without the flush a program
    // waiting for this line would not see it while the emulator runs.
    std::fflush(stdout);
    // This summary goes to standard error, so that standard output carries just the device path
    // for a program to read.
    std::fprintf(stderr, "emblazer-printer-sim: %s (code 0x%02X, %ux%u dots) on %s at %u baud\n",
                 qPrintable(engine.Model()), engine.ModelCode(), engine.DotX(), engine.DotY(),
                 qPrintable(runner.DevicePath()), unsigned(engine.Speed()));
    // Set before the handlers are installed, so that a signal caught from then on finds the
    // runner.
    g_runner = &runner;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a socket whose client has gone would otherwise end the process with SIGPIPE. With
    // the signal ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    runner.Run();
    // The handlers stay installed after Run(), so the pointer is cleared while the runner still
    // exists. A late signal then finds null and does nothing, instead of reaching a destroyed
    // object.
    g_runner = nullptr;
    // The path is removed only while it is still a symbolic link, so a regular file put there in
    // the meantime is kept. The test also holds for a link whose target is gone, as may be the
    // case after the pseudo-terminal has closed.
    if (!ro.linkPath.isEmpty() && QFileInfo(ro.linkPath).isSymLink())
        QFile::remove(ro.linkPath);
    return 0;
}
