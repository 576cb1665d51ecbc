// SPDX-License-Identifier: Apache-2.0
#include "CliCommands.h"

#include "CheckConfigCommand.h"
#include "CommandOptions.h"
#include "ConsoleUserInterface.h"
#include "InputFiles.h"
#include "ModelsCommand.h"
#include "OutputFile.h"
#include "PswCommand.h"
#include "SendCommand.h"
#include "StandardStreams.h"
#include "Streams.h"
#include "document/BlackWhiteConversion.h"
#include "document/BmpFile.h"
#include "document/EmblazerDoc.h"
#include "document/LogoLimits.h"
#include "document/PrinterData.h"
#include "document/RasterCanvas.h"
#include "framework/Gdi.h"
#include "base/LocalFile.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "transmission/ModelSets.h"
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
const char* const kTemplateName = "NewLogo.hdr";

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

const char* const kRasterHelp =
    "Usage: emblazer-cli raster [OPTIONS] LOGO PRINTER-CONFIG\n"
    "\n"
    "Converts a black-and-white logo into the printer data that the serial transfer sends: the\n"
    "configured transfer command, then the logo in the plain raster form or, for the bitmap-file\n"
    "models (DYN7364, FIVAUSB, HLD594, RV7314Z, RV7364Z, EJ14, EJ64, ALTOREX, UQE2, AL2), in the\n"
    "bitmap form. A logo of another size than the printer's DotX x DotY is centred in it. DotX is\n"
    "8-4096 dots, DotY 1-4096, and the two at most 4194304 dots; the logo at most 4194304 dots too.\n"
    "A printer file of the keyed form gives its store command under the logo's key (--logo), one of\n"
    "the legacy form its define-all of this one logo, in the layout the file names (columns).\n"
    "LOGO '-' is standard input.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write to FILE (default: standard output, never a terminal)\n"
    "  --model NAME        printer model (default: the file's Model key, else its name upper-cased)\n"
    "  --logo N            logo number 1-9 for the models with numbered transfer commands (default 1)\n"
    "  --header FILE       62-byte bitmap header template for the bitmap form (default: NewLogo.hdr beside\n"
    "                      the configuration file or one folder up, else the standard one-bit header)\n"
    "  --no-command        only the logo data, without the transfer command\n"
    "  --reverse-image     reverse the order of the rows\n"
    "  --reverse-row       mirror every row\n"
    "  --reverse-color     send without complementing into printer polarity\n"
    "  --thin-frame, --bold-frame, --double-frame\n"
    "                      add a frame (one of them)\n"
    "  --yes               answer Yes when a frame would cover part of the logo (default: no frame)\n"
    "  -h, --help          this text\n";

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

using cli::CheckInput;
using cli::CheckOutputIsNoInput;
using cli::LoadInput;
using cli::OnlyBlackAndWhite;

int WriteOutput(const Streams& s, const QString& path, const QByteArray& bytes)
{
    return cli::WriteOutput(path, bytes, s.out, s.err);
}

int Raster(const Streams& s, const QStringList& args)
{
    cli::CommandOptions parser({{{"o", "output"}, "a file name"},
                                {{"model"}, "a name"},
                                {{"logo"}, "a number from 1 to 9"},
                                {{"header"}, "a file name"},
                                {{"no-command"}},
                                {{"reverse-image"}},
                                {{"reverse-row"}},
                                {{"reverse-color"}},
                                {{"thin-frame"}},
                                {{"bold-frame"}},
                                {{"double-frame"}},
                                {{"yes"}}},
                               "raster: unknown option %1 (see 'emblazer-cli raster --help')");
    QString why;
    if (!parser.Parse(args, why))
        return s.Fail(kUsage, why);
    if (parser.Help())
    {
        std::fputs(kRasterHelp, s.out);
        return kOk;
    }
    const QStringList positional = parser.Positional();
    const QString output = parser.Value("output");
    QString model = parser.Value("model"), header = parser.Value("header");
    if (parser.IsSet("model") && model.isEmpty())
        return s.Fail(kUsage, "--model needs a name");
    int logoNumber = 1;
    if (parser.IsSet("logo"))
    {
        bool ok = false;
        logoNumber = parser.Value("logo").toInt(&ok);
        if (!ok || logoNumber < 1 || logoNumber > 9)
            return s.Fail(kUsage, "--logo needs a number from 1 to 9");
    }
    const bool withCommand = !parser.IsSet("no-command"), answerYes = parser.IsSet("yes");
    PrinterDataOptions options;
    options.bReverseImage = parser.IsSet("reverse-image");
    options.bReverseRow = parser.IsSet("reverse-row");
    options.bReverseColor = parser.IsSet("reverse-color");
    options.bThinFrame = parser.IsSet("thin-frame");
    options.bBoldFrame = parser.IsSet("bold-frame");
    options.bDoubleFrame = parser.IsSet("double-frame");
    if (positional.size() != 2)
        return s.Fail(kUsage, "raster needs a logo file and a printer configuration file (see 'emblazer-cli raster --help')");
    if (options.bThinFrame + options.bBoldFrame + options.bDoubleFrame > 1)
        return s.Fail(kUsage, "choose one frame at most");

    const QString logoPath = positional[0], cfgPath = positional[1];
    for (const QString& input : {cfgPath, logoPath, header})
        if (!input.isEmpty() && !(input == logoPath && cli::IsStandardInput(input)))
            if (const int status = CheckInput(s, input))
                return status;
    CLoadCfgPrnFile cfg;
    if (!cfg.LoadPublicCfgFile(CString(cfgPath)))
        return s.Fail(kFailed, QString("%1 is not a readable printer configuration file").arg(cfgPath));
    DWORD dotX = 0, dotY = 0;
    QString problem;
    if (logolimits::ReadLogoSize(cfg, dotX, dotY, problem) != logolimits::Read::Ok)
        return s.Fail(kFailed, problem);
    if (model.isEmpty())
    {
        CString configured;
        model = cfg.GetValueText("Model", configured) && !configured.IsEmpty()
            ? configured.ToQString()
            : QFileInfo(cfgPath).completeBaseName().toUpper();
    }
    if (header.isEmpty())
    {
        // The installation's template: beside the configuration file or one folder up from it.
        const QDir folder = QFileInfo(cfgPath).absoluteDir();
        for (const QString& candidate : {folder.filePath(kTemplateName), folder.filePath(QString("../") + kTemplateName)})
            if (QFileInfo(candidate).isFile())
            {
                header = candidate;
                break;
            }
    }
    if (const int status = CheckOutputIsNoInput(s, output, {logoPath, cfgPath, header}))
        return status;

    // A one-bit BMP stays one bit a dot and is packed by rows, never widened to a colour surface.
    bmpfile::Picture picture;
    if (const int status = LoadInput(s, logoPath, picture, false, true))
        return status;
    if (!picture.monochrome && !OnlyBlackAndWhite(picture.image))
        return s.Fail(kFailed, QString("%1 is a colour picture; convert it first with 'emblazer-cli tobw'").arg(logoPath));
    // The two colours of a one-bit picture are taken black or white as a monochrome bitmap takes them.
    if (picture.image.format() == QImage::Format_Mono)
        for (int i = 0; i < picture.image.colorCount(); ++i)
            picture.image.setColor(i, gdi::ToQRgb(gdi::ToMonochrome(gdi::FromQRgb(picture.image.color(i)))));

    CEmblazerDoc doc;
    doc.m_nWidth = picture.image.width();
    doc.m_nHeight = picture.image.height();
    doc.m_dwDotX = dotX;
    doc.m_dwDotY = dotY;
    doc.m_strModel = CString(model);
    if (!header.isEmpty() && (!doc.LoadHeaderTemplate(CString(header)) || doc.m_bmpHeader.GetSize() != 62))
        return s.Fail(kFailed, QString("%1 is not a 62-byte bitmap header template").arg(header));

    const CString modelName(model);
    const BOOL bitmapFile = models::IsBitmapFileModel(modelName);
    options.bExemptFromComplement = bitmapFile != FALSE;
    options.bBitmapForm = bitmapFile != FALSE;
    // A printer of the generic forms takes its store command and the layout its file names.
    const printerform::Form form = cfg.GetLogoForm();
    options.bColumns = form != printerform::Form::Maker && cfg.GetLogoLayout() == printerform::Layout::Columns;
    CConsoleUserInterface console(answerYes, s.err);
    SetUi(&console);
    const CBufferUC payload =
        BuildPrinterDataFromCanvas(doc, raster::Capture(picture.image, doc.m_nWidth, doc.m_nHeight), options);
    SetUi(nullptr);

    QByteArray bytes;
    if (withCommand && form != printerform::Form::Maker)
    {
        // The keyed form's store under the logo's key; the legacy form's define-all of this one logo.
        TemplateValues values = cfg.TemplateValuesFor(CString("CmdStoreLogo"));
        values.slot = form == printerform::Form::Keyed ? logoNumber : 1;
        values.count = 1;
        bytes = cfg.GetCommand(CString("CmdStoreLogo"), values, problem);
        if (!bytes.isEmpty() && form == printerform::Form::Legacy)
        {
            const QByteArray head = cfg.GetCommand(CString("CmdLogoHeader"), values, problem);
            bytes = head.isEmpty() ? QByteArray() : bytes + head;
        }
        if (bytes.isEmpty())
            return s.Fail(kFailed, problem);
    }
    else if (withCommand)
    {
        QString key = "CmdTxLogo";
        if (models::IsNumberedCommandModel(modelName))
            key += QChar('0' + logoNumber);
        bytes = cfg.GetCommand(CString(key), problem);
        if (bytes.isEmpty())
            return s.Fail(kFailed, problem);
    }
    bytes.append(reinterpret_cast<const char*>(payload.GetpBuf()), qsizetype(payload.GetSize()));
    if (withCommand && form == printerform::Form::Maker && models::PlanPackets(DWORD(bytes.size()), bitmapFile).rest > 0)
        bytes.append(QByteArray(qsizetype(models::PaddingBytes(modelName)), '\0'));
    return WriteOutput(s, output, bytes);
}

int ToBlackWhite(const Streams& s, const QStringList& args)
{
    ToBwArguments call;
    QString why;
    if (const int status = ParseToBwArguments(args, call, why))
        return s.Fail(status, why);
    if (call.help)
    {
        std::fputs(kToBwHelp, s.out);
        return kOk;
    }
    const QStringList positional = {call.input, call.output};
    const int threshold = call.threshold;
    if (const int status = CheckOutputIsNoInput(s, positional[1], {positional[0]}))
        return status;
    // A grey picture is converted and packed as it is read, without a colour copy of it.
    bmpfile::Picture picture;
    if (const int status = LoadInput(s, positional[0], picture, true))
        return status;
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
    if (const int status = cli::LoadInputHeader(s, positional[0], picture))
        return status;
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
    if (command == "raster")
        return Raster(s, rest);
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
    if (IsSendCommand(command))
        return RunSend(command, rest, out, err);
    std::fprintf(err, "emblazer-cli: unknown command %s\n\n%s", command.toLocal8Bit().constData(), kMainHelp);
    return kUsage;
}

} // namespace

int ParseToBwArguments(const QStringList& args, ToBwArguments& call, QString& error)
{
    call = ToBwArguments();
    cli::CommandOptions parser({{{"threshold"}, "a number from 0 to 255"}},
                               "tobw: unknown option %1 (see 'emblazer-cli tobw --help')");
    if (!parser.Parse(args, error))
        return kUsage;
    if (parser.Help())
    {
        call.help = true;
        return kOk;
    }
    if (parser.IsSet("threshold"))
    {
        bool ok = false;
        call.threshold = parser.Value("threshold").toInt(&ok);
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
    return cli::FinishOutput(Streams{out, err}, RunCommand(args, out, err));
}
