// SPDX-License-Identifier: Apache-2.0
#include "CliCommands.h"

#include "CheckConfigCommand.h"
#include "CommandOptions.h"
#include "InputFiles.h"
#include "ModelsCommand.h"
#include "OutputFile.h"
#include "PswCommand.h"
#include "RasterCommand.h"
#include "SendCommand.h"
#include "StandardStreams.h"
#include "Streams.h"
#include "document/BlackWhiteConversion.h"
#include "document/BmpFile.h"
#include "document/RasterCanvas.h"
#include "framework/Gdi.h"
#include <optional>

namespace {

// Turns a command line into an exit code. RunCli passes the arguments to RunCommand, which picks a
// handler by the first word and gives it the rest, and the handler's status then goes through
// cli::FinishOutput. The picture commands here work in stages, arguments, then input, then output,
// and leave at the first stage whose status is not 0. Their errors go through Streams::Fail, whose
// result becomes the exit code. The three constants are the codes 0, 1 and 2 that the main help
// promises.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kMainHelp =
    "Usage: emblazer-cli COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  raster   a logo file and a printer configuration file -> the bytes the serial road sends\n"
    "  tobw     any picture -> a one-bit BMP by error diffusion\n"
    "  info     size, bits per pixel and whether a picture is monochrome\n"
    "  psw      list, extract and insert the logo slots of printer upgrade files, or make one\n"
    "  models   the printers of the installation, the names --model takes\n"
    "  check-config  the problems of printer configuration files, each with its line\n"
    "  ports    the ports of this machine, as the port window lists them\n"
    "  detect   find a printer's speed and model at a port\n"
    "  test     send a logo to printers and print it once\n"
    "  program  store a logo in a slot of printers\n"
    "  print    print the logo that printers keep in a slot\n"
    "  slots    the logos a printer keeps and its free memory (printers of the keyed form)\n"
    "  erase    delete the logo of a slot, or all, from a printer of the keyed form\n"
    "\n"
    "Limits: a picture has at most 4194304 dots (2048 x 2048), 32768 on a side, and 64 MiB of file; a\n"
    "printer file's DotX is 8-4096, its DotY 1-4096, DotX x DotY at most 4194304 dots, NLoghi 1-99.\n"
    "Inputs must be regular files. An output that is a FIFO or a device is written in place (a FIFO waits\n"
    "for its reader), a regular file is replaced only once complete, and no output may name an input.\n"
    "'--' ends the options: what follows are files, even names starting '-'. A value may follow its\n"
    "option or be joined to it by '=' (--output=FILE). A picture a command reads (the logo of test\n"
    "and program too) or writes may be '-': standard input or output.\n"
    "\n"
    "Exit codes: 0 done, 1 a file command failed or standard output could not be written, 2 bad\n"
    "arguments, 3 logo, printer file, installation, a question or a command the menu does not offer\n"
    "refused, 4 printer not found or not answering, 5 transfer failed or cut, 6 store refused by the\n"
    "printer, 7 cancelled (SIGINT, SIGTERM). With several ports, the highest.\n"
    "\n"
    "'emblazer-cli COMMAND --help' describes a command.\n";

const char* const kToBwHelp =
    "Usage: emblazer-cli tobw [OPTIONS] INPUT OUTPUT\n"
    "\n"
    "Converts a picture (BMP, PNG, GIF, JPEG, PBM, ...) to black and white by Floyd-Steinberg error\n"
    "diffusion and writes it as a one-bit BMP. Transparent parts count as white. INPUT '-' is\n"
    "standard input, OUTPUT '-' standard output. The picture may have at most 4194304 dots (2048 x 2048), 32768 on a side.\n"
    "\n"
    "Options:\n"
    "  --threshold N   lightness above which a dot becomes white, 0-255 (default 128)\n"
    "  -h, --help      this text\n";

const char* const kInfoHelp =
    "Usage: emblazer-cli info FILE\n"
    "\n"
    "Prints the size of a picture, its bits per pixel and whether it opens as a monochrome logo.\n"
    "FILE '-' is standard input.\n"
    "\n"
    "Options:\n"
    "  -h, --help   this text\n";

using cli::Streams;

bool IsHelp(const QString& arg) { return arg == "-h" || arg == "--help"; }

using cli::CheckOutputIsNoInput;
using cli::LoadInput;
using cli::OnlyBlackAndWhite;

int WriteOutput(const Streams& s, const QString& path, const QByteArray& bytes)
{
    return cli::WriteOutput(path, bytes, s.out, s.err);
}

// Any picture Qt's readers decode, a one-bit BMP kept one bit a dot and packed by rows, never
// widened to a colour surface.
int ReadAnyLogo(const Streams& s, const QString& path, cli::RasterLogo& logo)
{
    bmpfile::Picture picture;
    if (const int status = LoadInput(s, path, picture, false, true))
        return status;
    // A picture not marked monochrome still passes if its dots are just black and white, for
    // example a 24-bit file of a two-colour logo. One dot of another colour is enough for the
    // refusal.
    if (!picture.monochrome && !OnlyBlackAndWhite(picture.image))
        return s.Fail(kFailed, QString("%1 is a colour picture; convert it first with 'emblazer-cli tobw'").arg(path));
    // The two colours of a one-bit picture are taken black or white as a monochrome bitmap takes them.
    if (picture.image.format() == QImage::Format_Mono)
        for (int i = 0; i < picture.image.colorCount(); ++i)
            picture.image.setColor(i, gdi::ToQRgb(gdi::ToMonochrome(gdi::FromQRgb(picture.image.color(i)))));
    // Capture must come after the palette was rewritten above: it then meets pure black and white
    // even where the file's two colours were, say, navy and cream.
    logo.width = picture.image.width();
    logo.height = picture.image.height();
    logo.rows = raster::Capture(picture.image, logo.width, logo.height);
    return kOk;
}

int ToBlackWhite(const Streams& s, const QStringList& args)
{
    ToBwArguments call;
    QString why;
    // Status 0 covers two cases, a complete call and a request for help. For help the paths are
    // still empty, so call.help has to be tested before they are used.
    if (const int status = ParseToBwArguments(args, call, why))
        return s.Fail(status, why);
    if (call.help)
    {
        std::fputs(kToBwHelp, s.out);
        return kOk;
    }
    const QStringList positional = {call.input, call.output};
    const int threshold = call.threshold;
    // Done before the input is loaded and long before anything is written, so that a call naming
    // the same file twice cannot replace its own source.
    if (const int status = CheckOutputIsNoInput(s, positional[1], {positional[0]}))
        return status;
    // A grey picture is converted and packed as it is read, without a colour copy of it.
    bmpfile::Picture picture;
    if (const int status = LoadInput(s, positional[0], picture, true))
        return status;
    // Works in place: the image is the source and the result, so the encoding below must come
    // after it.
    blackwhite::ConvertToBlackWhite(picture.image, picture.image.width(), picture.image.height(), threshold);
    return WriteOutput(s, positional[1], bmpfile::EncodeMonochromeBmp(picture.image));
}

int Info(const Streams& s, const QStringList& args)
{
    cli::CommandOptions parser({}, "info: unknown option %1 (see 'emblazer-cli info --help')");
    QString why;
    if (!parser.Parse(args, why))
        return s.Fail(kUsage, why);
    if (parser.Help())
    {
        std::fputs(kInfoHelp, s.out);
        return kOk;
    }
    const QStringList positional = parser.Positional();
    if (positional.size() != 1)
        return s.Fail(kUsage, "info needs one picture file (see 'emblazer-cli info --help')");
    // A BMP's header is all that is printed, so its dots are not decoded.
    bmpfile::Picture picture;
    // The size, depth and monochrome flag printed below come from this one call, and a failure
    // leaves before anything is printed.
    if (const int status = cli::LoadInputHeader(s, positional[0], picture))
        return status;
    // A BMP gives its size from the header, since its image was not decoded; for other formats the
    // size is that of the image itself.
    const QSize size = picture.isBmp ? picture.declaredSize : picture.image.size();
    std::fprintf(s.out, "width: %d\nheight: %d\nbits per pixel: %d\nmonochrome: %s\nformat: %s\n", size.width(),
                 size.height(), picture.sourceDepth, picture.monochrome ? "yes" : "no",
                 picture.isBmp ? "BMP" : "other picture (opens as a colour logo)");
    return kOk;
}

} // namespace

namespace {

int RunCommand(const QStringList& args, std::FILE* out, std::FILE* err)
{
    const Streams s{out, err};
    // A call without a command is an error: the help goes to err with the usage code. The same
    // text asked for by name goes to out with code 0, so it can be piped.
    if (args.isEmpty())
    {
        std::fputs(kMainHelp, err);
        return kUsage;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (IsHelp(command) || command == "help")
    {
        std::fputs(kMainHelp, out);
        return kOk;
    }
    // The raster command gets ReadAnyLogo as its loader, so the colour refusal and the black or
    // white palette above apply to its logo as well.
    if (command == "raster")
        return cli::RunRaster(s, rest, ReadAnyLogo);
    if (command == "tobw")
        return ToBlackWhite(s, rest);
    if (command == "info")
        return Info(s, rest);
    if (command == "psw")
        return RunPsw(rest, out, err);
    if (command == "models")
        return RunModels(rest, out, err);
    if (command == "check-config")
        return RunCheckConfig(rest, out, err);
    // Several commands share this handler, so unlike the others it is also given the command word.
    // It is the last test before the word counts as unknown.
    if (IsSendCommand(command))
        return RunSend(command, rest, out, err);
    // The help is passed as an argument and not as part of the format, so a percent sign in it
    // would be printed as it stands.
    std::fprintf(err, "emblazer-cli: unknown command %s\n\n%s", command.toLocal8Bit().constData(), kMainHelp);
    return kUsage;
}

} // namespace

// Returns 0 with call filled in or with call.help set, else the usage code with the reason in
// error. After an error call may be half filled, for example with a threshold out of range, and
// must not be used.
int ParseToBwArguments(const QStringList& args, ToBwArguments& call, QString& error)
{
    // Starts from the defaults, so that a call object used before keeps no threshold, path or help
    // flag from its last parse.
    call = ToBwArguments();
    cli::CommandOptions parser({{{"threshold"}, "a number from 0 to 255"}},
                               "tobw: unknown option %1 (see 'emblazer-cli tobw --help')");
    if (!parser.Parse(args, error))
        return kUsage;
    // Returns before the files are counted, so that 'tobw --help' needs no input or output.
    if (parser.Help())
    {
        call.help = true;
        return kOk;
    }
    if (parser.IsSet("threshold"))
    {
        bool ok = false;
        call.threshold = parser.Value("threshold").toInt(&ok);
        // Both tests are needed. For "abc" toInt gives 0, which lies in the range, and only ok
        // tells that it was no number; "300" converts well and fails on the range. The comma
        // operator sets error and then yields the code to return.
        if (!ok || call.threshold < 0 || call.threshold > 255)
            return error = "--threshold needs a number from 0 to 255", kUsage;
    }
    const QStringList positional = parser.Positional();
    if (positional.size() != 2)
        return error = "tobw needs an input picture and an output file (see 'emblazer-cli tobw --help')", kUsage;
    call.input = positional[0];
    call.output = positional[1];
    return kOk;
}

int RunCli(const QStringList& args, std::FILE* out, std::FILE* err)
{
    // RunCommand is an argument of this call, so it has run to its end before FinishOutput begins.
    // FinishOutput gets its status and has the last word on the exit code, which lets a failed
    // write to standard output count as a failure.
    return cli::FinishOutput(Streams{out, err}, RunCommand(args, out, err));
}
