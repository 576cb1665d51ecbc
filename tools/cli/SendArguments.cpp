// SPDX-License-Identifier: Apache-2.0
#include "SendArguments.h"

#include "CommandOptions.h"
#include "ExitCodes.h"
#include "base/LocalFile.h"
#include <QFile>

// Turns the command line of a send command into a SendArguments: the request, the ports and the
// argument list handed on to workers. The options are walked in the order given, each value is
// checked and stored, and workerArgs is rebuilt along the way. Checks on combinations come after
// the walk, because they need the whole request. The first refusal ends the reading with its exit
// code and sentence, and parsed is then only partly filled. AsksForJson works on the raw arguments
// instead, so it can answer even when the reading stopped early.
int ParseSendArguments(const QString& command, const QStringList& args, SendArguments& parsed, QString& error)
{
    // Nothing of an earlier reading in the caller's object survives, which matters because ports
    // and workerArgs are appended to and subLogos is or-ed together.
    parsed = SendArguments();
    SendRequest& request = parsed.request;
    // A word that matches none of the names is read as test, so a new command needs its own case
    // here.
    request.command = command == "detect" ? SendRequest::Command::Detect
        : command == "program"            ? SendRequest::Command::Program
        : command == "print"              ? SendRequest::Command::Print
        : command == "slots"              ? SendRequest::Command::Slots
        : command == "erase"              ? SendRequest::Command::Erase
                                          : SendRequest::Command::Test;
    const auto fail = [&error](int status, const QString& why) {
        error = why;
        return status;
    };
    // An entry with a second text takes a value, one without is a flag. The message is filled in
    // two stages: the two-argument arg() replaces both %1 with the command and %2 with a literal
    // %1 in one pass. For detect the parser is given "detect: unknown option %1 (see 'emblazer-cli
    // detect --help')", with %1 left for the option.
    cli::CommandOptions parser({{{"port"}, "a port name or device"},
                                {{"ports-file"}, "a file"},
                                {{"model"}, "a printer name"},
                                {{"installation"}, "a folder"},
                                {{"placement"}, "center, left, stretch, tile or resize"},
                                {{"slot"}, "a number from 1 to 99"},
                                {{"sub-logos"}, "a list of sub-logos from 1 to 4"},
                                {{"speed"}, "9600, 19200 or 38400"},
                                {{"threshold"}, "a number from 0 to 255"},
                                {{"jobs"}, "a number from 1 to 1024"},
                                {{"detect"}},
                                {{"all"}},
                                {{"json"}},
                                {{"yes"}},
                                {{"no"}},
                                {{"reverse-image"}},
                                {{"reverse-row"}},
                                {{"reverse-color"}},
                                {{"thin-frame"}},
                                {{"bold-frame"}},
                                {{"double-frame"}}},
                               QString("%1: unknown option %2 (see 'emblazer-cli %1 --help')").arg(command, "%1"));
    QString why;
    if (!parser.Parse(args, why))
        return fail(cli::kBadArguments, why);
    // Tested ahead of the checks on ports and files, so a call with only --help ends with kDone.
    if (parser.Help())
    {
        parsed.help = true;
        return cli::kDone;
    }
    // The options in the order given, each value checked as it comes; the workers of several
    // ports get the same request without the ports and --json.
    for (const auto& given : parser.Given())
    {
        // Named, not structured bindings: the lambdas below use them, which clang refuses for bindings.
        const QString& name = given.first;
        const QString& value = given.second;
        const QString a = "--" + name;
        // Flags are told by exclusion: a new one that fits none of these tests would reach the
        // workers as "--flag=". With them, "--slot 5" goes on as the single argument "--slot=5"
        // and "--thin-frame" stays as it is.
        const bool withValue = name != "detect" && name != "all" && name != "json" && name != "yes" && name != "no"
                            && !name.startsWith("reverse-") && !name.endsWith("-frame");
        // --jobs is left out too: it counts the ports run at once, which concerns the run as a
        // whole and not one worker.
        if (name != "port" && name != "ports-file" && name != "json" && name != "jobs")
            parsed.workerArgs << (withValue ? a + "=" + value : a);
        // An empty value is refused.
        const auto take = [&](const char* what) {
            if (value.isEmpty())
                return error = QString("%1 needs %2").arg(a, what), false;
            return true;
        };
        // ok stays false for an empty value, so the sentence with the range replaces the one take
        // wrote. The number is stored before its range is tested: --threshold 300 leaves 300 in
        // the request, which is why the callers return at once on false.
        const auto number = [&](int low, int high, int& into) {
            bool ok = false;
            if (take("a number"))
                into = value.toInt(&ok);
            if (!ok || into < low || into > high)
                return error = QString("%1 needs a number from %2 to %3").arg(a).arg(low).arg(high), false;
            return true;
        };
        if (name == "port")
        {
            if (!take("a port name or device"))
                return cli::kBadArguments;
            parsed.ports << value;
        }
        else if (name == "ports-file")
        {
            if (!take("a file"))
                return cli::kBadArguments;
            QFile file;
            if (!localfile::OpenForReading(file, value, &why))
                return fail(cli::kBadArguments, QString("%1: %2").arg(value, why));
            // A list of ports, one a line: a megabyte is thousands of them.
            QByteArray list;
            const localfile::Read read = localfile::ReadAtMost(file, 1 << 20, list, &why);
            if (read != localfile::Read::Ok)
                return fail(cli::kBadArguments, read == localfile::Read::TooLarge
                                                    ? QString("%1: more than a megabyte; not a list of ports").arg(value)
                                                    : QString("%1: %2").arg(value, why));
            for (const QByteArray& line : list.split('\n'))
            {
                // The text before the first '#' counts, and trimming also drops the carriage
                // return of a CRLF file. "COM1 # till" gives COM1, while a blank line or one that
                // starts with '#' gives nothing and is passed over.
                const QString port = QString::fromLocal8Bit(line.split('#').value(0)).trimmed();
                if (!port.isEmpty())
                    parsed.ports << port;
            }
        }
        else if (name == "model")
        {
            if (!take("a printer name"))
                return cli::kBadArguments;
            request.model = value;
        }
        else if (name == "installation")
        {
            if (!take("a folder"))
                return cli::kBadArguments;
            parsed.installation = value;
        }
        else if (name == "placement")
        {
            // The order is part of the request: placement is the index in this list, so center is
            // 0 and resize is 4. An unknown word gives -1 and is refused.
            static const QStringList names = {"center", "left", "stretch", "tile", "resize"};
            if (!take("center, left, stretch, tile or resize") || (request.placement = int(names.indexOf(value.toLower()))) < 0)
                return fail(cli::kBadArguments, "--placement is center, left, stretch, tile or resize");
        }
        else if (name == "slot")
        {
            if (!number(1, 99, request.slot))
                return cli::kBadArguments;
        }
        else if (name == "sub-logos")
        {
            if (!take("a list of sub-logos from 1 to 4"))
                return cli::kBadArguments;
            for (const QString& item : value.split(','))
            {
                bool ok = false;
                const int n = item.trimmed().toInt(&ok);
                if (!ok || n < 1 || n > 4)
                    return fail(cli::kBadArguments, "--sub-logos lists sub-logos from 1 to 4, such as 1,3");
                // One bit for each sub-logo, the first in the lowest: "1,3" gives 1 | 4 = 5. A
                // number given twice sets the same bit again, and a second --sub-logos adds to the
                // first. An empty item, as in "1,,3", fails toInt and is refused above.
                request.subLogos |= 1 << (n - 1);
            }
        }
        else if (name == "speed")
        {
            // toInt gives 0 for text that is no number, so such a value is refused by the same
            // test.
            if (!take("9600, 19200 or 38400") || (request.speed = value.toInt()) == 0
                || (request.speed != 9600 && request.speed != 19200 && request.speed != 38400))
                return fail(cli::kBadArguments, "--speed is 9600, 19200 or 38400");
        }
        else if (name == "threshold")
        {
            if (!number(0, 255, request.threshold))
                return cli::kBadArguments;
        }
        else if (name == "jobs")
        {
            if (!number(1, 1024, parsed.jobs))
                return cli::kBadArguments;
        }
        else if (name == "detect") request.detect = true;
        else if (name == "json") parsed.json = true;
        else if (name == "yes") parsed.yes = true;
        else if (name == "no") parsed.no = true;
        else if (name == "reverse-image") request.reverseImage = true;
        else if (name == "all") request.all = true;
        else if (name == "reverse-row") request.reverseRow = true;
        else if (name == "reverse-color") request.reverseColor = true;
        else if (name == "thin-frame") request.thinFrame = true;
        else if (name == "bold-frame") request.boldFrame = true;
        else if (name == "double-frame") request.doubleFrame = true;
    }
    // A file name starting with '-' (given after "--") is read as "./-name", so that a worker,
    // whose arguments go on after it, reads it as the same file.
    QStringList positional;
    for (const QString& p : parser.Positional())
        positional << (p.startsWith('-') && p != "-" ? "./" + p : p);
    parsed.workerArgs << positional;
    const bool needsLogo = request.command == SendRequest::Command::Test || request.command == SendRequest::Command::Program;
    // test and program take exactly one file and the others none, so a stray word is refused and
    // not ignored.
    if (positional.size() != (needsLogo ? 1 : 0))
        return fail(cli::kBadArguments, needsLogo ? QString("%1 needs one logo file (see 'emblazer-cli %1 --help')").arg(command)
                                                  : QString("%1 takes no file (see 'emblazer-cli %1 --help')").arg(command));
    // Also reached when a --ports-file held only comments and blank lines.
    if (parsed.ports.isEmpty())
        return fail(cli::kBadArguments, QString("%1 needs --port").arg(command));
    if (parsed.yes && parsed.no)
        return fail(cli::kBadArguments, "give --yes or --no, not both");
    // The three flags are added as 0 or 1, so a sum of 2 or 3 means that more than one frame was
    // asked for.
    if (request.thinFrame + request.boldFrame + request.doubleFrame > 1)
        return fail(cli::kBadArguments, "choose one frame at most");
    // --slot accepts nothing below 1, so 0 can stand for a slot that was not given.
    if ((request.command == SendRequest::Command::Program || request.command == SendRequest::Command::Print) && request.slot == 0)
        return fail(cli::kBadArguments, QString("%1 needs --slot N").arg(command));
    const bool erase = request.command == SendRequest::Command::Erase;
    // True when both or neither were given. With slot 5 and no --all it compares false with true
    // and passes; with slot 5 and --all it compares false with false and is refused.
    if (erase && (request.slot == 0) == !request.all)
        return fail(cli::kBadArguments, "erase needs --slot N or --all");
    if (request.all && !erase)
        return fail(cli::kBadArguments, "--all is for erase");
    if (request.command == SendRequest::Command::Slots && request.slot)
        return fail(cli::kBadArguments, "slots takes no --slot: it lists them all");
    // Every logo goes: the user says so beforehand.
    if (request.all && !parsed.yes)
        return fail(cli::kRefused, "erase --all deletes every logo the printer keeps: give --yes to confirm");
    if (request.subLogos && request.command != SendRequest::Command::Print)
        return fail(cli::kBadArguments, "--sub-logos is for print");
    // The logo is checked last, so mistakes in the arguments are reported before the file is
    // looked at.
    if (needsLogo)
    {
        request.logo = positional.first();
        // "-", standard input, is read by the run itself.
        if (const QString why = request.logo == "-" ? QString() : localfile::WhyNotARegularFile(request.logo); !why.isEmpty())
            return fail(cli::kRefused, why);
    }
    return cli::kDone;
}

// Looks for the exact word --json up to the first "--". RunSend uses it when ParseSendArguments
// has failed, because parsed.json may not have been set by then.
bool AsksForJson(const QStringList& args)
{
    // indexOf gives -1 without a "--", and then the whole list is searched. For "a.bmp -- --json"
    // end is 1, so only a.bmp is looked at and the later --json counts as a file name.
    const qsizetype end = args.indexOf("--");
    return args.mid(0, end < 0 ? args.size() : end).contains("--json");
}
