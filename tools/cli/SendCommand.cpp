// SPDX-License-Identifier: Apache-2.0
#include "SendCommand.h"

#include "CliInstallation.h"
#include "CommandOptions.h"
#include "ConsoleUserInterface.h"
#include "ExitCodes.h"
#include "InProcessJobs.h"
#include "InputFiles.h"
#include "PortJob.h"
#include "PortWorkers.h"
#include "CommandOptions.h"
#include "ScanCommand.h"
#include "SendArguments.h"
#include "Streams.h"
#include "TermSignals.h"
#include "framework/Dialog.h"
#include "base/LocalFile.h"
#include "libs/ports/NetAddress.h"
#include "libs/ports/PortMap.h"
#include "libs/ports/UsbPrinters.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <map>

namespace {

// Lists or scans ports, and runs the other send commands on one or more printers. RunSend is the
// way in: it passes ports to Ports, and for the rest reads the arguments, resolves each port to
// the name the program uses, and then either hands the jobs to workers or runs them in this
// process and prints their results. A refusal before the jobs start goes through
// FailBeforeAnyPort, so a JSON caller still gets an object. The order matters: arguments first,
// then a logo from standard input, the ports, and the installation last.
const char* const kPortsHelp =
    "Usage: emblazer-cli ports [--json]\n"
    "       emblazer-cli ports --scan CIDR [--tcp-port N] [--json]\n"
    "\n"
    "Lists the ports as the port window does: name, device, adapter and stable by-id path, one a\n"
    "line (tab-separated), serial first, then parallel, then the installed USB printers, then the\n"
    "network printers of the registry file's [Ports] section (NET1=tcp://HOST[:PORT]) with their\n"
    "addresses.\n"
    "\n"
    "--scan looks for network printers on the IPv4 range it is given (at most a /22, 1024\n"
    "addresses): non-blocking connects to the raw print port, many at once with a short time-out,\n"
    "and to what accepts only the model-code query is sent. Each printer that answers is printed as\n"
    "its address (tcp://HOST:PORT), model code and model name (from the installation's\n"
    "autodetection list), tab-separated. Nothing is scanned unless asked.\n"
    "\n"
    "Options:\n"
    "  --json              one JSON array of {name, kind, device, adapter, byId}; with --scan, of\n"
    "                      {address, modelCode, model}\n"
    "  --scan CIDR         the range to scan, such as 192.168.1.0/24\n"
    "  --tcp-port N        the raw print port the scan tries (default 9100)\n"
    "  --installation DIR  the installation whose autodetection list names the models found\n"
    "  -h, --help          this text\n";

// One text for detect, test, program, print, slots and erase: RunSend prints it whole, whichever
// of them asked. The options and ranges it names are enforced in ParseSendArguments, so a change
// to one needs the same change in the other.
const char* const kSendHelp =
    "Usage: emblazer-cli detect --port PORT [OPTIONS]\n"
    "       emblazer-cli test LOGO --port PORT [OPTIONS]\n"
    "       emblazer-cli program LOGO --port PORT --slot N [OPTIONS]\n"
    "       emblazer-cli print --port PORT --slot N [--sub-logos 1,3] [OPTIONS]\n"
    "       emblazer-cli slots --port PORT [OPTIONS]\n"
    "       emblazer-cli erase --port PORT --slot N | --all --yes [OPTIONS]\n"
    "\n"
    "detect identifies the printer from the installation's autodetection list, as Connect to the\n"
    "Printer does (a serial printer's line speed is found first), and prints model, printer file,\n"
    "line speed and firmware release. A USB printer has no line speed: its speed line is left out\n"
    "(--json: \"speed\": null). A printer that gives no firmware release fails the detect (exit 4).\n"
    "test sends the logo and prints it once; program stores it in slot N;\n"
    "print prints the logo the printer keeps in slot N (or some of its sub-logos, fiscal printers).\n"
    "slots lists the logos a printer of the keyed form keeps (its key codes) and its free memory, as\n"
    "Printer Memory... does; erase deletes the logo of slot N, or every one (--all, confirmed by\n"
    "--yes), and lists what is left. Each write wears the printer's non-volatile memory.\n"
    "A logo that is not black and white is converted first (--threshold); a logo of another size\n"
    "than the printer's is fitted (--placement). Boxes are written to standard error with their\n"
    "caption; the progress is a line on a terminal and silent otherwise (with several ports, one\n"
    "line with each port's percentage while its transfer runs).\n"
    "A command that the editor's menu does not offer for the printer (Test Logo on a printer that\n"
    "takes no Test; Test and Print Logo on a printer that acknowledges its store) is refused with\n"
    "code 3, naming the rule.\n"
    "\n"
    "Options:\n"
    "  --port PORT         a port name (COM1, LPT1, a USB printer, NET1) or its device, or a network\n"
    "                      printer's address tcp://HOST[:PORT] (9100 by default); may be given several\n"
    "                      times: the jobs run in parallel\n"
    "  --jobs N            with several ports, at most N of them at once (default: all); the others\n"
    "                      start as ports finish\n"
    "  --ports-file FILE   more ports, one a line ('#' starts a comment)\n"
    "  --model NAME        the installed printer to use, without detection\n"
    "  --detect            detect the printer (the default without --model; with it, --model is the\n"
    "                      fall-back when nothing is detected)\n"
    "  --slot N            the slot program stores into, print prints or erase deletes (1 to the\n"
    "                      printer's count)\n"
    "  --all               erase: every logo the printer keeps\n"
    "  --sub-logos LIST    print: the sub-logos to print, from 1 to 4 (1,3); default the whole logo\n"
    "  --speed BAUD        the line speed a fiscal printer is set to, as its \"Select BaudRate...\"\n"
    "                      window asks: 9600, 19200 or 38400 (without it such a printer is refused)\n"
    "  --threshold N       lightness above which a dot becomes white, 0-255 (default 128)\n"
    "  --placement P       center (default), left, stretch, tile or resize\n"
    "  --reverse-image, --reverse-row, --reverse-color\n"
    "  --thin-frame, --bold-frame, --double-frame\n"
    "  --yes, --no         answer the questions the windows would ask; without either, a question is\n"
    "                      refused and the job ends with code 3\n"
    "  --installation DIR  the installation folder (default: the registry file's, as the editor)\n"
    "  --json              one JSON result object per port on standard output, one a line: port, model,\n"
    "                      printerFile, speed (null without a line speed: USB, or not\n"
    "                      known), release, bytes, ms, exit, outcome, message, report (slots and\n"
    "                      erase), boxes\n"
    "  -h, --help          this text\n"
    "\n"
    "Exit codes (with several ports, the highest of theirs):\n"
    "  0 done\n"
    "  1 standard output could not be written\n"
    "  2 bad arguments\n"
    "  3 logo, printer file, installation refused, a question or window unanswered, or a command\n"
    "    the menu does not offer for the printer\n"
    "  4 printer not found or not answering (a USB printer OFFLINE or of another model too; a network\n"
    "    printer's name not resolved, nothing listening, no answer in time, busy with another client)\n"
    "  5 transfer failed or cut, also a line lost after the data went out (a network connection reset\n"
    "    or closed during the transfer, a printer that stopped taking data)\n"
    "  6 store (or print) refused by the printer: it answered no\n"
    "  7 cancelled by SIGINT or SIGTERM: the packet in flight finishes, nothing is stored, the port is\n"
    "    released\n";

using cli::Streams;

// Resolves symbolic links so that two paths to one device compare equal. canonicalFilePath gives
// an empty string for a path that does not exist; without the fall-back to the path as given, any
// two missing paths would compare equal and ResolvePort could pick the wrong port.
QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// One row of the port list, whatever the sort of port. kind is serial, parallel, usb or network
// and goes into the JSON list. adapter and byId are empty for USB and network printers, so code
// that compares byId has to test for that first.
struct ListedPort {
    QString name, kind, device, adapter, byId;
};

// Joins the four lists in a fixed order, serial, parallel, USB, network, which is both the order
// printed and the order ResolvePort searches: when two rows match, the earlier one wins.
std::vector<ListedPort> ListPorts()
{
    std::vector<ListedPort> list;
    for (const ports::PortInfo& p : ports::ListSerialPorts())
        list.push_back({p.name.ToQString(), "serial", p.device.ToQString(), p.description.ToQString(), p.byId.ToQString()});
    for (const ports::PortInfo& p : ports::ListParallelPorts())
        list.push_back({p.name.ToQString(), "parallel", p.device.ToQString(), p.description.ToQString(), p.byId.ToQString()});
    for (const ports::UsbPrinter& p : ports::ListUsbPrinters())
        list.push_back({p.name.ToQString(), "usb", p.device.ToQString(), QString(), QString()});
    for (const ports::NetPrinter& p : ports::ListNetPrinters())
        list.push_back({p.name.ToQString(), "network", p.address, QString(), QString()});
    return list;
}

// Reads its own options, since ports takes neither a port nor a request, and then either leaves
// everything to RunScan or prints the rows of ListPorts. Tab-separated text and JSON come from the
// same rows, but only the JSON names the kind.
int Ports(const Streams& s, const QStringList& args)
{
    cli::CommandOptions parser({{{"json"}}, {{"scan"}, "a range such as 192.168.1.0/24"}, {{"tcp-port"}, "a port number"},
                                {{"installation"}, "a folder"}},
                               "ports: unknown option %1 (see 'emblazer-cli ports --help')");
    QString why;
    if (!parser.Parse(args, why))
        return s.Fail(cli::kBadArguments, why);
    if (parser.Help())
    {
        std::fputs(kPortsHelp, s.out);
        return cli::kDone;
    }
    if (!parser.Positional().isEmpty())
        return s.Fail(cli::kBadArguments, QString("ports: unknown argument %1 (see 'emblazer-cli ports --help')").arg(parser.Positional().first()));
    const bool json = parser.IsSet("json");
    // Stays at the raw print port unless --tcp-port replaces it.
    int tcpPort = ports::kRawPrintPort;
    if (parser.IsSet("tcp-port"))
    {
        bool ok = false;
        tcpPort = parser.Value("tcp-port").toInt(&ok);
        // ok is tested along with the range because toInt gives 0 both for text that is no number
        // and for a real 0; either one is refused.
        if (!ok || tcpPort < 1 || tcpPort > 65535)
            return s.Fail(cli::kBadArguments, "--tcp-port needs a number from 1 to 65535");
        // Without --scan the number would have no effect, so the call is refused and the option is
        // not silently dropped.
        if (!parser.IsSet("scan"))
            return s.Fail(cli::kBadArguments, "--tcp-port goes with --scan");
    }
    // Returns before ListPorts, so a scan does not go through the ports of this machine.
    if (parser.IsSet("scan"))
        return RunScan(s, parser.Value("scan"), tcpPort, json, parser.Value("installation"));
    const std::vector<ListedPort> list = ListPorts();
    if (json)
    {
        QJsonArray array;
        for (const ListedPort& p : list)
            array.append(QJsonObject{{"name", p.name}, {"kind", p.kind}, {"device", p.device}, {"adapter", p.adapter}, {"byId", p.byId}});
        std::fprintf(s.out, "%s\n", QJsonDocument(array).toJson(QJsonDocument::Compact).constData());
        return cli::kDone;
    }
    // The tabs are written even when a field is empty, so every row has four columns and a script
    // can count on their places.
    for (const ListedPort& p : list)
        std::fprintf(s.out, "%s\t%s\t%s\t%s\n", p.name.toLocal8Bit().constData(), p.device.toLocal8Bit().constData(),
                     p.adapter.toLocal8Bit().constData(), p.byId.toLocal8Bit().constData());
    return cli::kDone;
}

// A port given by name or by device (or its by-id path): the name the program routes by.
QString ResolvePort(const QString& given, const std::vector<ListedPort>& list)
{
    // Names come first and in any case: "com1" gives COM1, spelled as listed. That one spelling is
    // what lets RunSend notice a port given twice.
    for (const ListedPort& p : list)
        if (p.name.compare(given, Qt::CaseInsensitive) == 0)
            return p.name;
    // A network printer given by its address is a port of its own, as written (port 9100 added).
    if (const auto address = ports::ParseNetAddress(given))
        return address->Url();
    // Last comes the path, compared with links resolved on both sides: a by-id link and the device
    // it points to give the same port name. The empty checks keep rows without a device or by-id
    // path out of the comparison.
    const QString wanted = Canonical(given);
    for (const ListedPort& p : list)
        if ((!p.device.isEmpty() && Canonical(p.device) == wanted) || (!p.byId.isEmpty() && Canonical(p.byId) == wanted))
            return p.name;
    // An empty name means no port matched; RunSend turns it into kNoPrinter.
    return QString();
}

// Builds the result object for a port, with the same keys whether the job worked or failed, so a
// script need not test which are there. An empty speed becomes null and "9600" becomes the number
// 9600; exit and outcome both come from r.code.
QJsonObject ToJson(const PortResult& r)
{
    QJsonArray boxes;
    for (const auto& box : r.boxes)
        boxes.append(QJsonObject{{"caption", box.caption}, {"text", box.text}});
    return QJsonObject{{"port", r.port},       {"model", r.model},     {"printerFile", r.printerFile},
                       {"speed", r.speed.isEmpty() ? QJsonValue() : QJsonValue(r.speed.toLongLong())},
                       {"release", r.release}, {"bytes", r.bytes},     {"ms", r.ms},
                       {"exit", r.code},       {"outcome", cli::OutcomeName(r.code)},
                       {"message", r.message}, {"report", r.report}, {"boxes", boxes}};
}

// A detection's result as text, each line after the label: no speed line for a printer without a
// line speed (USB).
QString DetectLines(const PortResult& r, const QString& label)
{
    // The label goes before each line and not just the first, so the output of several ports can
    // still be told apart line by line: "COM1: model: ...", "COM1: printer file: ...".
    QString lines = label + "model: " + r.model + "\n" + label + "printer file: " + r.printerFile + "\n";
    if (!r.speed.isEmpty())
        lines += label + "speed: " + r.speed + "\n";
    return lines + label + "release: " + r.release + "\n";
}

// A run that asked for JSON and ends before a port is reached (its arguments, its ports, its
// installation refused) still gives one result naming why, for a script that reads only that.
int FailBeforeAnyPort(const Streams& s, bool json, const QString& port, int code, const QString& why)
{
    if (json)
    {
        // Only the port, the code and the sentence are filled in; the other fields keep the values
        // a new PortResult has.
        PortResult result;
        result.port = port;
        result.code = code;
        result.message = why;
        QJsonObject object = ToJson(result);
        // An empty text here means that the run never learned the value, so it becomes null. The
        // message is not in the list and stays a text.
        for (const char* unknown : {"port", "model", "printerFile", "release"})
            if (object[unknown].toString().isEmpty())
                object[unknown] = QJsonValue();
        std::fprintf(s.out, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    }
    // The sentence is reported with or without JSON, and the code comes back as the exit status of
    // the run.
    return s.Fail(code, why);
}

} // namespace

// The command names are spelled out again in ParseSendArguments, which reads a word it does not
// know as test. A command added here therefore needs its case there, or a branch of its own in
// RunSend as ports has.
bool IsSendCommand(const QString& command)
{
    return command == "ports" || command == "detect" || command == "test" || command == "program" || command == "print"
        || command == "slots" || command == "erase";
}

// Returns the exit status: that of the refusal, that of the workers, or the highest code among the
// ports run here. Results go to out and failures to err. It can also end the process itself when a
// job's worker is still running.
int RunSend(const QString& command, const QStringList& args, std::FILE* out, std::FILE* err)
{
    const Streams s{out, err};
    if (command == "ports")
        return Ports(s, args);

    SendArguments parsed;
    QString why;
    // The raw arguments are asked about JSON because a refusal may come before --json was reached.
    if (const int status = ParseSendArguments(command, args, parsed, why))
        return FailBeforeAnyPort(s, AsksForJson(args), QString(), status, why);
    if (parsed.help)
    {
        std::fputs(kSendHelp, s.out);
        return cli::kDone;
    }
    // A logo on standard input is kept in a file of the run's own for the jobs (and the workers),
    // which open their logo by name.
    QTemporaryDir spool;
    // spool is declared outside this block because a QTemporaryDir deletes its folder when it is
    // destroyed, and the logo has to last until the jobs or workers are done.
    if (parsed.request.logo == "-")
    {
        QString path;
        if (const int status = spool.isValid() ? cli::SpoolStandardInput(spool.path(), path, why) : (why = spool.errorString(), 1))
            return FailBeforeAnyPort(s, parsed.json, QString(), status, why);
        parsed.request.logo = path;
        // The workers must open the file, as standard input has already been read. The files were
        // appended after the options, and options begin with "--", so the last item that is
        // exactly "-" is the logo.
        parsed.workerArgs.replace(parsed.workerArgs.lastIndexOf("-"), path);
    }
    const SendRequest& request = parsed.request;
    const QStringList& portArgs = parsed.ports;
    const QStringList& workerArgs = parsed.workerArgs;
    const QString& installation = parsed.installation;
    const bool json = parsed.json, yes = parsed.yes, no = parsed.no;

    // Listed once and used for every port given, so all of them are resolved against the same
    // picture of the machine.
    const std::vector<ListedPort> listed = ListPorts();
    QStringList ports;
    for (const QString& given : portArgs)
    {
        const QString name = ResolvePort(given, listed);
        if (name.isEmpty())
            return FailBeforeAnyPort(s, json, given, cli::kNoPrinter,
                                     QString("%1 is no port of this machine (see 'emblazer-cli ports')").arg(given));
        // The resolved names are compared, not the words given: COM1 and the path of its device
        // both resolve to COM1 and are refused here, before two jobs could be started on one port.
        if (ports.contains(name))
            return FailBeforeAnyPort(s, json, name, cli::kBadArguments, QString("the port %1 is given twice").arg(name));
        ports << name;
    }

    // The workers get the resolved names and not the words given, with --json and --jobs passed
    // separately because workerArgs leaves them out. This comes before OpenInstallation, so a run
    // that uses workers opens no installation in this process.
    if (!RunsInProcess(request, ports))
        return RunWorkers({command, workerArgs, ports, json, parsed.jobs}, out, err);

    QString problem;
    std::unique_ptr<CEmblazerApp> app = OpenInstallation(installation, problem);
    // The JSON result names the port only when there is just one; with several, the refusal
    // belongs to none of them and port is null.
    if (!app)
        return FailBeforeAnyPort(s, json, ports.size() == 1 ? ports.first() : QString(), cli::kRefused, problem);

    // Without --yes or --no a question is refused, so an unattended run does not wait for an
    // answer. ParseSendArguments has already turned down both together, so the order of the tests
    // here does not matter.
    CConsoleUserInterface console(yes ? CConsoleUserInterface::Answer::Yes
                                  : no ? CConsoleUserInterface::Answer::No
                                       : CConsoleUserInterface::Answer::Refuse,
                                  err);
    console.SetProgressRecords(ProgressTagOfEnvironment());
    // Detection is what the user asked for: its OK/Cancel confirmation is answered OK.
    console.SetConfirm(request.detect || request.model.isEmpty());
    // The interface is set before the jobs start, so their questions and boxes reach this console.
    // What is registered is a pointer to a local object, so it is withdrawn again before the
    // function returns.
    SetUi(&console);
    const InProcessRun run = RunJobsInProcess(request, ports, parsed.jobs, console);

    int worst = cli::kDone;
    for (const PortResult& result : run.results)
    {
        // The highest code wins, whatever the order of the ports: results of 0, 4 and 3 end the
        // run with 4.
        worst = std::max(worst, result.code);
        // With a single port the lines carry no label, so the output of detect starts directly
        // with "model: ".
        const QString label = ports.size() > 1 ? result.port + ": " : QString();
        // JSON comes first in this chain so that each port gives one object on standard output
        // whether it worked or not. In the text forms a failed port prints nothing there.
        if (json)
        {
            std::fprintf(s.out, "%s\n", QJsonDocument(ToJson(result)).toJson(QJsonDocument::Compact).constData());
        }
        else if (request.command == SendRequest::Command::Detect && result.code == cli::kDone)
        {
            std::fputs(DetectLines(result, label).toLocal8Bit().constData(), s.out);
        }
        else if (result.code == cli::kDone && !result.report.isEmpty())
        {
            // A report can have several lines, and each gets the label of its port.
            for (const QString& line : result.report.split('\n'))
                std::fprintf(s.out, "%s%s\n", qPrintable(label), qPrintable(line));
        }
        else if (result.code == cli::kDone)
        {
            std::fprintf(s.out, "%s: %s, %lld bytes in %lld ms\n", qPrintable(result.port),
                         qPrintable(result.model), static_cast<long long>(result.bytes), static_cast<long long>(result.ms));
        }
        // Outside the chain above, so a failure is also told on standard error when JSON was asked
        // for, and standard output keeps to one object a line.
        if (result.code != cli::kDone)
            std::fprintf(s.err, "emblazer-cli: %s: %s (exit %d: %s)\n", qPrintable(result.port), qPrintable(result.message),
                         result.code, cli::OutcomeName(result.code));
    }
    // Needed before the _Exit below, which does not write out what stdio still holds in its
    // buffers.
    std::fflush(s.out);
    // A worker left running still uses the installation and the console: the process ends here,
    // its results written, rather than pull them from under it.
    if (run.workerLeftRunning)
    {
        std::fflush(s.err);
        // _Exit runs no destructors, so app and console stay in place for the worker until the
        // process is gone. A plain return would destroy both while it still uses them.
        std::_Exit(worst);
    }
    // console is destroyed when this function returns, so the pointer to it must not stay
    // registered.
    SetUi(nullptr);
    return worst;
}
