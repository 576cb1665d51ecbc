// SPDX-License-Identifier: Apache-2.0
#include "ModelsCommand.h"

#include "CliInstallation.h"
#include "CommandOptions.h"
#include "ExitCodes.h"
#include "Streams.h"
#include "libs/config/LoadCfgFileApp.h"

namespace {

// Prints the model names of an installation's printer list, one a line, to out. RunModels settles
// the arguments first, so a wrong call ends with a message before the installation is opened; the
// application object then supplies the list and lives until the last name is printed.
const char* const kModelsHelp =
    "Usage: emblazer-cli models [--installation DIR]\n"
    "\n"
    "Lists the printers of the installation, one model name a line, in the order of the Select\n"
    "Printer window; the names --model takes.\n"
    "\n"
    "Options:\n"
    "  --installation DIR  the installation folder (default: the registry file's, as the editor)\n"
    "  -h, --help          this text\n";

} // namespace

int RunModels(const QStringList& args, std::FILE* out, std::FILE* err)
{
    const cli::Streams s{out, err};
    cli::CommandOptions parser({{{"installation"}, "a folder"}}, "models: unknown option %1 (see 'emblazer-cli models --help')");
    QString why;
    if (!parser.Parse(args, why))
        return s.Fail(cli::kBadArguments, why);
    // Help is answered before the file check, so --help with a stray file name still prints the
    // text and returns 0.
    if (parser.Help())
    {
        std::fputs(kModelsHelp, out);
        return cli::kDone;
    }
    if (!parser.Positional().isEmpty())
        return s.Fail(cli::kBadArguments, "models takes no file (see 'emblazer-cli models --help')");
    // IsSet tells an empty folder given by hand from the option left out, which goes on to
    // OpenInstallation.
    if (parser.IsSet("installation") && parser.Value("installation").isEmpty())
        return s.Fail(cli::kBadArguments, "--installation needs a folder");
    const std::unique_ptr<CEmblazerApp> app = OpenInstallation(parser.Value("installation"), why);
    if (!app)
        return s.Fail(cli::kRefused, why);
    for (const CPrinterEntry& printer : app->m_pCfgFileApp->GetPrinterList())
        std::fprintf(out, "%s\n", printer.m_strModel.ToQString().toLocal8Bit().constData());
    return cli::kDone;
}
