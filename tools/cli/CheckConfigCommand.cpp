// SPDX-License-Identifier: Apache-2.0
#include "CheckConfigCommand.h"

#include "CommandOptions.h"
#include "ExitCodes.h"
#include "printer/PrinterFileCheck.h"

namespace {

// Checks the named printer files one after the other, in the order given, and turns the findings
// into an exit status. Errors in the arguments go to err and end the command before a file is
// read. Problems in the files are the result the user asked for, so they go to out together with
// the ok lines.
const char* const kCheckConfigHelp =
    "Usage: emblazer-cli check-config [--] PRINTER-CONFIG...\n"
    "\n"
    "Checks printer configuration files as File New and Connect to the Printer do: every key known,\n"
    "numbers in their range, commands that are valid byte lists or templates and fit the program's\n"
    "buffers, sizes and lengths written into the commands that agree with DotX x DotY, and the\n"
    "commands the file's LogoForm needs. Prints each problem as FILE:LINE: problem (FILE: problem for\n"
    "the file as a whole), or FILE: ok.\n"
    "\n"
    "Exit: 0 every file clean, 2 bad arguments, 3 a problem in any file.\n";

} // namespace

int RunCheckConfig(const QStringList& args, std::FILE* out, std::FILE* err)
{
    cli::CommandOptions options({}, QStringLiteral("check-config: unknown option %1 (see 'emblazer-cli check-config --help')"));
    QString error;
    if (!options.Parse(args, error))
    {
        std::fprintf(err, "%s\n", error.toLocal8Bit().constData());
        return cli::kBadArguments;
    }
    // Help is looked at before the files are counted, so that --help alone is no error.
    if (options.Help())
    {
        std::fputs(kCheckConfigHelp, out);
        return cli::kDone;
    }
    const QStringList files = options.Positional();
    if (files.isEmpty())
    {
        std::fputs("check-config needs one printer configuration file or more (see 'emblazer-cli check-config --help')\n", err);
        return cli::kBadArguments;
    }
    // The status only ever moves from done to refused. With a bad first file and a clean second
    // one, both are checked and reported, and the command still ends as refused.
    int status = cli::kDone;
    for (const QString& path : files)
    {
        const std::vector<PrinterFileProblem> problems = printerfilecheck::CheckFile(path);
        if (problems.empty())
            std::fprintf(out, "%s: ok\n", path.toLocal8Bit().constData());
        for (const PrinterFileProblem& p : problems)
            std::fprintf(out, "%s\n", printerfilecheck::Describe(path, p).toLocal8Bit().constData());
        if (!problems.empty())
            status = cli::kRefused;
    }
    return status;
}
