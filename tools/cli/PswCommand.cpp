// SPDX-License-Identifier: Apache-2.0
#include "PswCommand.h"

#include "CommandOptions.h"
#include "ConsoleUserInterface.h"
#include "InputFiles.h"
#include "OutputFile.h"
#include "Streams.h"
#include "app/EmblazerApp.h"
#include "dialogs/SelectLogoDlg.h"
#include "document/BmpFile.h"
#include "document/EmblazerDoc.h"
#include "document/PswSlotFile.h"
#include "base/LocalFile.h"
#include "resources/StringTable.h"
#include "libs/upgrade/HeaderPsw.h"
#include "libs/upgrade/PswFormat.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Lists, extracts, inserts and creates the logo slots of printer upgrade files. RunPsw picks the
// sub-command, and list, extract and insert read the file's header before they touch a slot.
// Extract and insert go through the editor's document code, set up in a DocumentRig whose console
// service answers the Select Logo dialog with the slot from the command line. Create needs no
// document: ParsePswCreate turns the options into a plan, which is filled with white slots and
// written. The functions that do the work return an exit status, 0 for success, so a caller passes
// any other value straight on.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kPswHelp =
    "Usage: emblazer-cli psw list FILE.psw\n"
    "       emblazer-cli psw extract FILE.psw SLOT OUT.bmp\n"
    "       emblazer-cli psw insert [--header FILE] FILE.psw SLOT IN.bmp\n"
    "       emblazer-cli psw create [OPTIONS] OUT.psw\n"
    "\n"
    "OUT.bmp '-' is standard output, IN.bmp '-' standard input. '--' ends the options. No output may\n"
    "name an input.\n"
    "\n"
    "The logo slots of a printer upgrade file (layout in docs/psw-format.md). SLOT counts from 1, as\n"
    "the editor's Select Logo list does.\n"
    "\n"
    "  list      the printer name, device type, key byte, logo area and every slot with its size,\n"
    "            offset, length, data form and whether it lies inside the file\n"
    "  extract   the slot's logo as a one-bit BMP\n"
    "  insert    a black-and-white picture of the slot's size written into the slot; every other\n"
    "            byte of the file stays as it was, and the file is replaced in one step\n"
    "  create    a new file: every slot white (--header gives the bitmap header template for the\n"
    "            bitmap-stored printers; default the standard one-bit header)\n"
    "\n"
    "Options of create:\n"
    "  --printer NAME    printer name (up to 16 characters; required)\n"
    "  --slot WxH        one slot of W x H dots; repeat for more slots (at least one)\n"
    "  --firmware FILE   bytes of the firmware body (default: none; at most 256 MiB)\n"
    "  --header FILE     62-byte bitmap header template of the white slots\n"
    "  --key N           key byte of the cipher, 0-255 (default 90)\n"
    "  --device N        device type byte, 0-255 (default 16; 150 marks a device without logo exchange)\n"
    "  -h, --help        this text\n";

struct Out : cli::Streams {
    void Line(const QString& text) const { std::fprintf(out, "%s\n", text.toLocal8Bit().constData()); }
};

// The console service, with the slot chosen on the command line as the Select Logo answer.
class SlotAnsweringUi : public CConsoleUserInterface {
public:
    SlotAnsweringUi(int slot, std::FILE* err) : CConsoleUserInterface(false, err), m_slot(slot) {}
    int RunModal(CDialog& dialog) override
    {
        // The slot counts from 0 here: SLOT 3 on the command line arrives as 2, because ParseSlot
        // has taken 1 off. Other dialogs keep the console's usual handling.
        if (auto* select = dynamic_cast<CSelectLogoDlg*>(&dialog))
        {
            select->m_nResult = m_slot;
            return IDOK;
        }
        return CConsoleUserInterface::RunModal(dialog);
    }

private:
    int m_slot;
};

// What the document needs around it: an application for its messages and header template.
struct DocumentRig {
    DocumentRig(int slot, std::FILE* err, const QByteArray& headerTemplate) : ui(slot, err)
    {
        // The members are built before this body runs, so the pointer is valid from the start; the
        // destructor withdraws it before ui is destroyed.
        SetUi(&ui);
        // The document's code takes its header template from a file that the application names, so
        // the bytes in memory are put into a temporary folder, which is removed with the rig.
        const QString templatePath = folder.filePath("NewLogo.hdr");
        QFile file(templatePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(headerTemplate);
        app.m_strPath = CString(folder.path() + "/");
        app.m_strHeaderNewFile = "NewLogo.hdr";
    }
    ~DocumentRig()
    {
        // The DC lets go of the document's bitmap while both still exist.
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        SetUi(nullptr);
    }
    // A white logo of the slot's size, or the picture given; false when it cannot be made.
    bool Logo(int width, int height, const QImage* picture = nullptr)
    {
        // With a picture the size arguments are ignored; Insert passes 0 and 0.
        if (picture)
        {
            if (!doc.m_bitmap.CreateFromImage(*picture, true))
                return false;
        }
        else
        {
            // The image is tested as well as the call, because a QImage whose memory could not be
            // allocated is null. It gets no initial dots, hence the white fill.
            if (!doc.m_bitmap.CreateBitmap(width, height, 1, 1, nullptr) || !doc.m_bitmap.GetImage()
                || doc.m_bitmap.GetImage()->isNull())
                return false;
            doc.m_bitmap.GetImage()->fill(qRgb(255, 255, 255));
        }
        dc.CreateCompatibleDC();
        dc.SelectObject(&doc.m_bitmap);
        doc.m_pMemDC = &dc;
        // The size fields are set by hand to match the bitmap. They come from the picture when
        // there is one, since width and height are then no guide.
        doc.m_nWidth = picture ? picture->width() : width;
        doc.m_nHeight = picture ? picture->height() : height;
        doc.m_dwDotX = DWORD(doc.m_nWidth);
        doc.m_dwDotY = DWORD(doc.m_nHeight);
        return true;
    }

    // The order matters: members are destroyed from the last to the first, so the DC goes before
    // the document whose bitmap it had selected, and the service outlives the application and the
    // document.
    SlotAnsweringUi ui;
    QTemporaryDir folder;
    CEmblazerApp app;
    CEmblazerDoc doc;
    CDC dc;
};

QByteArray StandardTemplate()
{
    // A one-bit BMP header is 62 bytes: 14 for the file header, 40 for the info header and 8 for
    // two palette entries. The byte array copies them, so it may outlive the buffer.
    const CBufferUC header = bmpfile::StandardHeader(0, 0);
    return QByteArray(reinterpret_cast<const char*>(header.GetpBuf()), 62);
}

int ReadHeader(const Out& o, const QString& path, CHeaderPsw& header)
{
    if (const int status = cli::CheckInput(o, path))
        return status;
    // An open error is reported as it stands; without one, the reason is the header's status, and
    // the path is put in front of it.
    if (!header.Init(CString(path)))
        return o.Fail(kFailed, header.GetOpenError().isEmpty()
                                   ? QString("%1: %2").arg(path, psw::Describe(header.GetStatus()))
                                   : header.GetOpenError());
    return kOk;
}

int ParseSlot(const Out& o, const QString& text, const CHeaderPsw& header, int& slot)
{
    bool ok = false;
    // Text that is no number gives 0 and so slot -1, which is refused below. In a file with 3
    // slots, "1" gives 0 and is accepted, while "4" gives 3 and is refused.
    slot = text.toInt(&ok) - 1;
    const int count = header.GetNumeroLoghi();
    // Tested first, since the message below would otherwise offer slots 1 to 0.
    if (count == 0)
        return o.Fail(kUsage, QString("slot %1: the file has no slots").arg(text));
    if (!ok || slot < 0 || slot >= count)
        return o.Fail(kUsage, QString("slot %1: the file has slots 1 to %2").arg(text).arg(count));
    return kOk;
}

// The arguments after the sub-command: options with a value (those named in withValue) and the
// positional ones. false, with the message written, for an option that is not one of them or
// lacks its value.
bool SplitArguments(const Out& o, const QString& command, const QStringList& args, const QStringList& withValue,
                    QList<QPair<QString, QString>>& options, QStringList& positional)
{
    std::vector<cli::OptionSpec> specs;
    // The parser's names carry no dashes: "--header" is registered as "header" and gets its dashes
    // back when the options are handed over.
    for (const QString& name : withValue)
        specs.push_back({{name.mid(2)}, "a value"});
    // Only the command is filled in here. The %2 stays in the text as the place for the option's
    // name.
    const QString incomplete = QString("psw %1: unknown or incomplete option %2").arg(command);
    cli::CommandOptions parser(specs, incomplete, incomplete);
    QString why;
    if (!parser.Parse(args, why))
    {
        o.Fail(kUsage, why);
        return false;
    }
    for (const auto& [name, value] : parser.Given())
        options.append({"--" + name, value});
    positional = parser.Positional();
    return true;
}

// Prints the header's facts and then one line a slot. A slot that fails its check is still listed,
// with the reason at the end of its line, and the exit status stays 0, so a damaged table can be
// looked at.
int List(const Out& o, const QStringList& args)
{
    QList<QPair<QString, QString>> options;
    QStringList positional;
    if (!SplitArguments(o, "list", args, {}, options, positional))
        return kUsage;
    if (positional.size() != 1)
        return o.Fail(kUsage, "psw list needs one file (see 'emblazer-cli psw --help')");
    CHeaderPsw header(nullptr);
    if (const int status = ReadHeader(o, positional[0], header))
        return status;
    const psw::Header& h = header.GetHeader();
    const bool bitmapForm = psw::IsBitmapStoredName(h.name);
    o.Line(QString("printer: \"%1\"").arg(QString::fromLatin1(h.name)));
    // 0x96 is the 150 that the help text of create gives for a device without logo exchange.
    o.Line(QString("device type: %1%2").arg(h.deviceType).arg(h.deviceType == 0x96 ? " (no logo exchange)" : ""));
    o.Line(QString("key byte: %1").arg(h.key));
    o.Line(QString("firmware: %1 bytes at %2").arg(h.firmwareSize).arg(h.firmware));
    o.Line(QString("logo area: %1 bytes at %2").arg(h.logoAreaSize).arg(h.logoArea));
    o.Line(QString("slots: %1, %2 form").arg(h.logos.size()).arg(bitmapForm ? "bitmap" : "plain"));
    for (int i = 0; i < int(h.logos.size()); ++i)
    {
        const psw::SlotRecord& s = h.logos[size_t(i)];
        // The length is worked out from the slot's size and the form, and CheckSlot then tests
        // that many bytes against the file.
        const DWORD length = psw::SlotLength(s.Width(), s.Height(), bitmapForm);
        o.Line(QString("%1) %2 x %3, offset %4, %5 bytes, %6")
                   .arg(i + 1)
                   .arg(s.Width())
                   .arg(s.Height())
                   .arg(s.Offset())
                   .arg(length)
                   .arg(psw::Describe(header.CheckSlot(i, length))));
    }
    return kOk;
}

// Has the document load the slot into a blank logo, then writes the document's BMP bytes. The
// tests run from arguments and paths to header, slot and dot limit, so each step can rely on what
// the earlier ones established.
int Extract(const Out& o, const QStringList& args)
{
    QList<QPair<QString, QString>> options;
    QStringList positional;
    if (!SplitArguments(o, "extract", args, {}, options, positional))
        return kUsage;
    if (positional.size() != 3)
        return o.Fail(kUsage, "psw extract needs FILE.psw SLOT OUT.bmp (see 'emblazer-cli psw --help')");
    const QString &path = positional[0], &output = positional[2];
    if (const int status = cli::CheckOutputIsNoInput(o, output, {path}))
        return status;
    CHeaderPsw header(nullptr);
    int slot = 0;
    if (const int status = ReadHeader(o, path, header))
        return status;
    if (const int status = ParseSlot(o, positional[1], header, slot))
        return status;
    const psw::SlotRecord record = header.GetHeader().logos[size_t(slot)];
    // 64-bit, so that the product tested below cannot overflow: 65535 x 65535, the largest size
    // create accepts, is 4294836225 dots, too many for a 32-bit int.
    const qint64 width = record.Width(), height = record.Height();
    const DWORD length = psw::SlotLength(record.Width(), record.Height(), psw::IsBitmapStoredName(header.GetHeader().name));
    // Built before the slot is checked, because the error box for a slot outside the file needs
    // the rig's application and its console service.
    DocumentRig rig(slot, o.err, StandardTemplate());
    // The slot's geometry is checked against the file and the limits before a dot is allocated.
    if (header.CheckSlot(slot, length) != psw::SlotCheck::Ok)
    {
        rig.app.ShowErrorBoxId2(nullptr, ids::IDS_PSW_SLOT_OUTSIDE, ids::IDS_ERROR, DWORD(slot + 1), CString(path));
        return kFailed;
    }
    // A slot of 7 x 100 dots stops here, and so does one of 576 x 0.
    if (width < 8 || height < 1)
        return o.Fail(kFailed, QString("slot %1 of %2 is %3 x %4 dots: no logo fits it").arg(slot + 1).arg(path).arg(width).arg(height));
    if (width * height > bmpfile::kMaxPixels)
        return o.Fail(kFailed, QString("slot %1 of %2 is too large: %3 × %4 dots, the limit is %5 dots")
                                   .arg(slot + 1).arg(path).arg(width).arg(height).arg(bmpfile::kMaxPixels));
    if (!rig.Logo(int(width), int(height)))
        return o.Fail(kFailed, QString("no memory for a logo of %1 × %2 dots").arg(width).arg(height));
    // The loader is given only the path; the slot reaches it through the rig's answer to Select
    // Logo.
    if (!rig.doc.LoadLogoFromPsw(CString(path)))
        return kFailed;
    CBufferUC bmpHeader;
    const QByteArray bytes = rig.doc.LogoFileBytes(bmpHeader);
    if (bytes.isEmpty())
        return o.Fail(kFailed, QString("slot %1 of %2 could not be drawn").arg(slot + 1).arg(path));
    if (const int status = cli::WriteOutput(output, bytes, o.out, o.err))
        return status;
    // With '-' the picture itself is on standard output, and a line of text after it would become
    // part of the BMP.
    if (output != "-")
        o.Line(QString("slot %1 (%2 x %3) written to %4").arg(slot + 1).arg(width).arg(height).arg(output));
    return kOk;
}

// Puts a picture into one slot through the document's own save. The upgrade file is both read and
// rewritten, so the picture and the template must be other files, and the arguments, header, slot
// number and colours are checked before the save is called.
int Insert(const Out& o, const QStringList& args)
{
    QList<QPair<QString, QString>> options;
    QStringList positional;
    if (!SplitArguments(o, "insert", args, {"--header"}, options, positional))
        return kUsage;
    if (positional.size() != 3)
        return o.Fail(kUsage, "psw insert needs FILE.psw SLOT IN.bmp (see 'emblazer-cli psw --help')");
    QString headerPath;
    // The name needs no test, as --header is the only option accepted here. When it is repeated,
    // the last one counts.
    for (const auto& [option, value] : options)
        headerPath = value;
    const QString &path = positional[0], &picturePath = positional[2];
    // The upgrade file is the output: it is rewritten from what it held.
    QStringList inputs{picturePath};
    if (!headerPath.isEmpty())
        inputs << headerPath;
    if (const int status = cli::CheckOutputIsNoInput(o, path, inputs))
        return status;
    QByteArray headerTemplate = StandardTemplate();
    if (!headerPath.isEmpty())
        if (const int status = cli::ReadHeaderTemplate(o, headerPath, headerTemplate))
            return status;
    CHeaderPsw header(nullptr);
    int slot = 0;
    if (const int status = ReadHeader(o, path, header))
        return status;
    if (const int status = ParseSlot(o, positional[1], header, slot))
        return status;
    bmpfile::Picture picture;
    if (const int status = cli::LoadInput(o, picturePath, picture))
        return status;
    // A picture stored in a colour format still passes when its dots are only black and white.
    if (!picture.monochrome && !cli::OnlyBlackAndWhite(picture.image))
        return o.Fail(kFailed, QString("%1 is a colour picture; convert it first with 'emblazer-cli tobw'").arg(picturePath));
    DocumentRig rig(slot, o.err, headerTemplate);
    if (!rig.Logo(0, 0, &picture.image))
        return o.Fail(kFailed, QString("no memory for a logo of %1 × %2 dots").arg(picture.image.width()).arg(picture.image.height()));
    if (!rig.doc.SaveLogoToPsw(CString(path)))
        return kFailed;
    o.Line(QString("%1 written into slot %2 of %3").arg(picturePath).arg(slot + 1).arg(path));
    return kOk;
}

// Fills the plan's slots with white, builds the whole file in memory and writes it last, so a
// refused option or an unreadable input leaves the output path untouched.
int Create(const Out& o, const QStringList& args)
{
    psw::NewFile plan;
    QString output, why;
    QByteArray headerTemplate = StandardTemplate();
    // The standard template stays in place unless a valid --header file replaces it.
    if (const int status = ParsePswCreate(args, plan, output, why, &headerTemplate))
        return o.Fail(status, why);

    // White slots in the form the printer name asks for.
    const bool bitmapForm = psw::IsBitmapStoredName(plan.printerName);
    for (psw::NewSlot& s : plan.logos)
    {
        // The length of the dots alone; the bitmap form puts the header template in front of them.
        const DWORD rows = psw::SlotLength(s.width, s.height, false);
        if (!bitmapForm)
        {
            // White is 0 bits in the plain form but 1 bits behind a bitmap header, hence the two
            // different fill bytes.
            s.data = QByteArray(qsizetype(rows), '\0');
            continue;
        }
        QByteArray bytes = headerTemplate + QByteArray(qsizetype(rows), '\xFF');
        // The bitmap form keeps each pair of bytes swapped, header included, so the standard
        // header's "BM" is stored as "MB". The bound leaves an odd last byte in place: of 5 bytes,
        // the first four are swapped in pairs.
        for (int i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        s.data = bytes;
    }
    QString error;
    if (!bmpfile::WriteFileAtomically(output, psw::BuildFile(plan), &error))
        return o.Fail(kFailed, QString("cannot write %1: %2").arg(output, error));
    o.Line(QString("%1: %2 slots for %3").arg(output).arg(plan.logos.size()).arg(QString::fromLatin1(plan.printerName)));
    return kOk;
}

} // namespace

// Turns the arguments of create into a plan and writes no file. It returns 0, or an exit status
// with the reason in error, and then plan and output may be partly filled. Usage and size limits
// are tested before the firmware and header files are read. headerTemplate may be null: a --header
// file is then still checked, but its bytes are dropped.
int ParsePswCreate(const QStringList& args, psw::NewFile& plan, QString& output, QString& error,
                   QByteArray* headerTemplate)
{
    plan = psw::NewFile();
    output.clear();
    const auto fail = [&error](int status, const QString& why) {
        error = why;
        return status;
    };
    const auto byteValue = [](const QString& text, BYTE& into) {
        bool ok = false;
        // Base 0 goes by the prefix: 90 and 0x5A give the same value, and 010 is octal 8. On a bad
        // value the target is not written.
        const int v = text.toInt(&ok, 0);
        if (!ok || v < 0 || v > 255)
            return false;
        into = BYTE(v);
        return true;
    };
    const QString incomplete = "psw create: unknown or incomplete option %1";
    cli::CommandOptions parser({{{"printer"}, "a name"},
                                {{"slot"}, "a size"},
                                {{"firmware"}, "a file"},
                                {{"header"}, "a file"},
                                {{"key"}, "a number"},
                                {{"device"}, "a number"}},
                               incomplete, incomplete);
    QString why;
    if (!parser.Parse(args, why))
        return fail(kUsage, why);
    const QStringList positional = parser.Positional();
    if (positional.size() > 1)
        return fail(kUsage, "psw create makes one file");
    // Without a positional argument this is an empty string, which the test for required arguments
    // refuses.
    output = positional.value(0);
    QString firmwarePath, headerPath;
    for (const auto& [name, value] : parser.Given())
    {
        // Each --slot adds a slot, while repeating one of the other options overwrites its earlier
        // value. Latin-1 takes one byte a character, so the size test on the name counts
        // characters too.
        if (name == "printer")
            plan.printerName = value.toLatin1();
        else if (name == "slot")
        {
            // Five digits at most cannot overflow toUInt; the test after the match then refuses
            // 65536 to 99999, which do not fit 16 bits. "576x120" gives width 576 and height 120.
            static const QRegularExpression size("^(\\d{1,5})x(\\d{1,5})$");
            const auto m = size.match(value);
            if (!m.hasMatch() || m.captured(1).toUInt() > 0xFFFF || m.captured(2).toUInt() > 0xFFFF)
                return fail(kUsage, QString("--slot %1: give W x H as, for example, 576x120").arg(value));
            plan.logos.push_back({m.captured(1).toUInt(), m.captured(2).toUInt(), {}});
        }
        else if (name == "firmware")
            firmwarePath = value;
        else if (name == "header")
            headerPath = value;
        else if (name == "key")
        {
            if (!byteValue(value, plan.key))
                return fail(kUsage, "--key needs a number from 0 to 255");
        }
        else if (name == "device")
        {
            if (!byteValue(value, plan.deviceType))
                return fail(kUsage, "--device needs a number from 0 to 255");
        }
    }
    if (output.isEmpty() || plan.printerName.isEmpty() || plan.logos.empty())
        return fail(kUsage, "psw create needs OUT.psw, --printer and at least one --slot");
    if (plan.printerName.size() > psw::kNameSize || plan.logos.size() > size_t(psw::kMaxSlots))
        return fail(kUsage, "a printer name has at most 16 characters and a file at most 255 slots");
    // Every slot is counted in the bitmap form, whatever the printer's form is, so the header's
    // bytes are allowed for. The sum is 64-bit because, at one bit a dot, a slot of 65535 x 65535
    // takes about 537 million bytes and nine of them pass 32 bits.
    quint64 area = 0;
    for (const psw::NewSlot& s : plan.logos)
        area += psw::SlotLength(s.width, s.height, true);
    if (area > psw::kMaxSlotOffset)
        return fail(kUsage, "the slots do not fit the 24-bit slot offsets");
    // The new file must not replace what it is made from.
    for (const QString& input : {firmwarePath, headerPath})
        if (!input.isEmpty() && localfile::SameFile(output, input))
            return fail(kUsage, QString("refusing to write %1 over the input %2").arg(output, input));
    // Inputs are regular files, read to a bound: never a device or a FIFO read without end.
    const auto readInput = [&](const QString& path, qint64 limit, QByteArray& bytes, QString& why) {
        QFile file;
        if (!localfile::OpenForReading(file, path, &why))
            return localfile::Read::Failed;
        // TooLarge goes back as a result of its own, so that the caller can word it for its kind
        // of file; only a failure gets the path put before its reason.
        const localfile::Read read = localfile::ReadAtMost(file, limit, bytes, &why);
        if (read == localfile::Read::Failed)
            why = QString("%1: %2").arg(path, why);
        return read;
    };
    if (!firmwarePath.isEmpty())
    {
        // What the file limit leaves after the largest slot table and the slots themselves: larger
        // slots mean less room for firmware. The area was held to the 24-bit bound above, so the
        // cast to a signed type loses nothing.
        const qint64 limit = pswslot::kMaxFileBytes - psw::kMaxTableEnd - qint64(area);
        switch (readInput(firmwarePath, limit, plan.firmware, why))
        {
        case localfile::Read::Ok: break;
        case localfile::Read::TooLarge:
            return fail(kFailed, QString("%1 is too large for a firmware body: more than %2 bytes").arg(firmwarePath).arg(limit));
        case localfile::Read::Failed: return fail(kFailed, why);
        }
    }
    if (!headerPath.isEmpty())
    {
        QByteArray header;
        const localfile::Read read = readInput(headerPath, bmpfile::kHeaderSize, header, why);
        // A path that is not a regular file is reported with its own reason. Other failures share
        // the message below with files of the wrong length: 61 bytes read well but miss the size,
        // and 63 exceed the limit.
        if (read == localfile::Read::Failed && !localfile::WhyNotARegularFile(headerPath).isEmpty())
            return fail(kFailed, why);
        if (read != localfile::Read::Ok || header.size() != bmpfile::kHeaderSize)
            return fail(kFailed, QString("%1 is not a 62-byte bitmap header template").arg(headerPath));
        if (headerTemplate)
            *headerTemplate = header;
    }
    return kOk;
}

int RunPsw(const QStringList& args, std::FILE* out, std::FILE* err)
{
    const Out o{out, err};
    // Help is looked for only before "--", so in "psw extract -- -h 1 out.bmp" the "-h" is a file
    // name.
    const QStringList beforeEnd = args.mid(0, args.indexOf("--") < 0 ? args.size() : args.indexOf("--"));
    if (args.isEmpty() || beforeEnd.contains("--help") || beforeEnd.contains("-h"))
    {
        // Help that was asked for is a result, on standard output with status 0. A call without
        // arguments is a usage error, so the same text goes to the error stream with status 2.
        std::fputs(kPswHelp, args.isEmpty() ? err : out);
        return args.isEmpty() ? kUsage : kOk;
    }
    const QString sub = args[0];
    const QStringList rest = args.mid(1);
    if (sub == "list")
        return List(o, rest);
    if (sub == "extract")
        return Extract(o, rest);
    if (sub == "insert")
        return Insert(o, rest);
    if (sub == "create")
        return Create(o, rest);
    return o.Fail(kUsage, QString("psw: unknown command %1 (see 'emblazer-cli psw --help')").arg(sub));
}
