// SPDX-License-Identifier: Apache-2.0
#include "RasterCommand.h"

#include "CommandOptions.h"
#include "ConsoleLines.h"
#include "ExitCodes.h"
#include "InputChecks.h"
#include "OutputFile.h"
#include "base/LocalFile.h"
#include "document/LogoLimits.h"
#include "document/raw/BmpHeader.h"
#include "document/raw/PrinterRows.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"
#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

constexpr int kOk = kDone;
constexpr int kUsage = kBadArguments;
// Looked for only when --header is not given; a file of this name that is found is then read and
// checked just like a given one.
const char* const kTemplateName = "NewLogo.hdr";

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

} // namespace

// Options are checked first, then the printer file, its logo size, the model and the header
// template, and only then is the logo read through readLogo. Payload and command are built in
// memory and WriteOutput comes last, so a failure on the way puts no printer data on the output. A
// reader's kHandOn passes through unchanged, which is why no step before readLogo may consume
// standard input or write output.
int RunRaster(const Streams& s, const QStringList& args, const RasterLogoReader& readLogo)
{
    CommandOptions parser({{{"o", "output"}, "a file name"},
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
    // Tested ahead of the count of positional arguments, so --help works without a logo and a
    // printer file.
    if (parser.Help())
    {
        std::fputs(kRasterHelp, s.out);
        return kOk;
    }
    const QStringList positional = parser.Positional();
    const QString output = parser.Value("output");
    QString model = parser.Value("model"), header = parser.Value("header");
    // An empty model means "take it from the printer file" further down, so an explicitly empty
    // name is refused here instead of being taken for a missing option.
    if (parser.IsSet("model") && model.isEmpty())
        return s.Fail(kUsage, "--model needs a name");
    int logoNumber = 1;
    if (parser.IsSet("logo"))
    {
        bool ok = false;
        logoNumber = parser.Value("logo").toInt(&ok);
        // The range keeps the number to one digit, on which the command key built below relies:
        // '0' + 3 is '3', but '0' + 10 would be ':'.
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
    // Each flag adds 0 or 1, so thin with bold gives 2 and is refused, while no frame at all gives
    // 0 and passes.
    if (options.bThinFrame + options.bBoldFrame + options.bDoubleFrame > 1)
        return s.Fail(kUsage, "choose one frame at most");

    const QString logoPath = positional[0], cfgPath = positional[1];
    // The printer file comes first, so its message wins when both inputs are bad. A LOGO of '-' is
    // no file to examine and is skipped, as is a header that was not given.
    for (const QString& input : {cfgPath, logoPath, header})
        if (!input.isEmpty() && !(input == logoPath && cli::IsStandardInput(input)))
            if (const int status = CheckInput(s, input))
                return status;
    CLoadCfgPrnFile cfg;
    if (!cfg.LoadPublicCfgFile(CString(cfgPath)))
        return s.Fail(kFailed, QString("%1 is not a readable printer configuration file").arg(cfgPath));
    DWORD dotX = 0, dotY = 0;
    QString problem;
    // The printer's dot size is settled before the logo is read; the geometry below needs both
    // values, and problem carries the sentence for the user.
    if (logolimits::ReadLogoSize(cfg, dotX, dotY, problem) != logolimits::Read::Ok)
        return s.Fail(kFailed, problem);
    if (model.isEmpty())
    {
        CString configured;
        // A missing and an empty Model key both fall back to the file name. completeBaseName drops
        // only the last suffix, so "dyn7364.cfg" gives "DYN7364" and "a.b.cfg" gives "A.B".
        model = cfg.GetValueText("Model", configured) && !configured.IsEmpty()
            ? configured.ToQString()
            : QFileInfo(cfgPath).completeBaseName().toUpper();
    }
    if (header.isEmpty())
    {
        // The installation's template: beside the configuration file or one folder up from it.
        const QDir folder = QFileInfo(cfgPath).absoluteDir();
        // The folder of the printer file is tried before its parent and the first regular file
        // wins. With neither present header stays empty, which is no error.
        for (const QString& candidate : {folder.filePath(kTemplateName), folder.filePath(QString("../") + kTemplateName)})
            if (QFileInfo(candidate).isFile())
            {
                header = candidate;
                break;
            }
    }
    // Placed after the search above so that a template found there is protected from being
    // overwritten too, and before the logo is read.
    if (const int status = CheckOutputIsNoInput(s, output, {logoPath, cfgPath, header}))
        return status;

    RasterLogo logo;
    // Any non-zero value ends the run, kHandOn (-1) included; it is no exit status and must reach
    // the caller as it is.
    if (const int status = readLogo(s, logoPath, logo))
        return status;
    QByteArray templateBytes;
    QString unread;
    if (!header.isEmpty() && !bmpfile::ReadHeaderTemplate(header, templateBytes, unread))
        return s.Fail(kFailed, QString("%1 is not a 62-byte bitmap header template").arg(header));

    const CString modelName(model);
    const BOOL bitmapFile = models::IsBitmapFileModel(modelName);
    // Both settings follow the one model decision and have to agree: a bitmap-file model gets the
    // bitmap form and is exempt from the complement.
    options.bExemptFromComplement = bitmapFile != FALSE;
    options.bBitmapForm = bitmapFile != FALSE;
    // A printer of the generic forms takes its store command and the layout its file names.
    const printerform::Form form = cfg.GetLogoForm();
    // A Maker file never selects columns, whatever layout GetLogoLayout reports.
    options.bColumns = form != printerform::Form::Maker && cfg.GetLogoLayout() == printerform::Layout::Columns;
    // The frame warning, answered as the console's user-interface service answers it.
    const auto allowCover = [&] {
        // Goes to the error stream because standard output may be carrying the printer data
        // itself.
        const QString line = BoxLine(LoadStringResource(ids::IDS_FRAME_CAPTION).ToQString(),
                                     LoadStringResource(ids::IDS_FRAME_DATA_LOSS).ToQString());
        std::fprintf(s.err, "%s\n%s\n", line.toLocal8Bit().constData(), answerYes ? kAnsweredYes : kAnsweredNo);
        std::fflush(s.err);
        return answerYes;
    };
    // The bitmap form's header: the template when it describes one-bit rows, else the standard one.
    const auto bitmapHeader = [&] {
        const CBufferUC loaded(reinterpret_cast<const BYTE*>(templateBytes.constData()), DWORD(templateBytes.size()));
        // The standard header is made for the logo's own size, not for DotX x DotY.
        return bmpfile::IsRegularMonochromeHeader(loaded) ? loaded : bmpfile::StandardHeader(logo.width, logo.height);
    };
    const raster::LogoGeometry geometry{logo.width, logo.height, int(dotX), int(dotY)};
    // The move gives up only logo.rows; bitmapHeader holds logo by reference and can still read
    // its width and height during this call.
    const CBufferUC payload =
        raster::BuildPrinterRows(std::move(logo.rows), geometry, options, allowCover, bitmapHeader).payload;

    QByteArray bytes;
    if (withCommand && form != printerform::Form::Maker)
    {
        // The keyed form's store under the logo's key; the legacy form's define-all of this one logo.
        TemplateValues values = cfg.TemplateValuesFor(CString("CmdStoreLogo"));
        // With --logo 3 a keyed file stores under 3, while a legacy file always defines logo 1 of
        // 1.
        values.slot = form == printerform::Form::Keyed ? logoNumber : 1;
        values.count = 1;
        bytes = cfg.GetCommand(CString("CmdStoreLogo"), values, problem);
        if (!bytes.isEmpty() && form == printerform::Form::Legacy)
        {
            const QByteArray head = cfg.GetCommand(CString("CmdLogoHeader"), values, problem);
            // The legacy form needs both parts, the define-all and then the logo header. A missing
            // header clears bytes as well, so the single check below reports either failure and no
            // half command is sent.
            bytes = head.isEmpty() ? QByteArray() : bytes + head;
        }
        if (bytes.isEmpty())
            return s.Fail(kFailed, problem);
    }
    else if (withCommand)
    {
        QString key = "CmdTxLogo";
        // With --logo 3 a numbered model looks up "CmdTxLogo3"; for the others the key stays
        // "CmdTxLogo" and the logo number has no effect.
        if (models::IsNumberedCommandModel(modelName))
            key += QChar('0' + logoNumber);
        bytes = cfg.GetCommand(CString(key), problem);
        if (bytes.isEmpty())
            return s.Fail(kFailed, problem);
    }
    // The command must already stand in bytes, as the printer data follows it directly; with
    // --no-command bytes is still empty and the payload stands alone.
    bytes.append(reinterpret_cast<const char*>(payload.GetpBuf()), qsizetype(payload.GetSize()));
    // The packet plan is made over command and payload together, so this has to follow the append.
    // Zero bytes are added only when the plan leaves a rest, and never for the generic forms or
    // with --no-command.
    if (withCommand && form == printerform::Form::Maker && models::PlanPackets(DWORD(bytes.size()), bitmapFile).rest > 0)
        bytes.append(QByteArray(qsizetype(models::PaddingBytes(modelName)), '\0'));
    return WriteOutput(output, bytes, s.out, s.err);
}

} // namespace cli
