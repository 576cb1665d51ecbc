// SPDX-License-Identifier: Apache-2.0
// The command line's arguments: any list of arguments is read or refused with an exit code and a
// sentence. A send request (detect, test, program, print) that is read obeys its limits, and what
// the runner of several ports hands each worker reads back as the very same request. A "psw
// create" plan that is read makes a file that the upgrade-file reader takes, slot for slot. A
// "tobw" call that the front program carries out itself is read the same by the whole command
// line.
//
// Input: the command (its first byte picks detect, test, program, print, psw create or tobw), then
// the arguments,
// separated by NUL bytes. An argument starting "@/" names a file of the target's own folder (a
// logo and a ports file lie there).

#include "CliCommands.h"
#include "ExitCodes.h"
#include "FuzzSeeds.h"
#include "PswCommand.h"
#include "SendArguments.h"
#include "front/GreyToBlackWhite.h"
#include "libs/upgrade/PswFormat.h"
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kCommands[] = {"detect", "test", "program", "print"};
constexpr int kPswCreate = 4, kPswCreateToo = 5, kToBw = 6; // and 7

QByteArray Call(std::initializer_list<const char*> args)
{
    QByteArray bytes;
    for (const char* a : args)
        bytes += QByteArray(a) + '\0';
    bytes.chop(1);
    return bytes;
}

std::vector<QByteArray> Seeds()
{
    return {Call({"\x02", "@/logo.bmp", "--port", "COM1", "--port", "COM2", "--model", "ZT544", "--slot", "2",
                  "--threshold", "110", "--placement", "resize", "--json", "--yes", "--speed", "19200"}),
            Call({"\x03", "--port", "/dev/usb/lp0", "--slot", "3", "--sub-logos", "1, 3", "--no", "--json"}),
            Call({"\x00", "--port", "--json", "--model", "--port", "--detect", "--installation", "/opt/x"}),
            Call({"\x01", "logo.bmp", "--ports-file", "@/ports.txt", "--thin-frame", "--reverse-row", "--reverse-image",
                  "--reverse-color"}),
            Call({"\x02", "@/logo.bmp", "--port", "COM1", "--slot", "0x2", "--bold-frame", "--double-frame"}),
            Call({"\x01", "-", "--port", "COM1", "-h"}),
            Call({"\x04", "out.psw", "--printer", "RV7364Z", "--slot", "576x120", "--slot", "12x3", "--key", "0x21",
                  "--device", "150", "--firmware", "@/logo.bmp"}),
            Call({"\x05", "out.psw", "--printer", "TOLVAN6", "--slot", "65535x65535"}),
            Call({"\x05", "--printer", "EJ64", "--slot", "0x0", "--slot", "8x8", "out.psw", "--key", "-1"}),
            Call({"\x06", "in.pgm", "out.bmp", "--threshold", "90"}),
            Call({"\x07", "--threshold", "-", "-", "--threshold", "+7"}),
            Call({"\x06", "--threshold", "-h", "a", "b"})};
}

bool SameRequest(const SendRequest& a, const SendRequest& b)
{
    return a.command == b.command && a.logo == b.logo && a.model == b.model && a.detect == b.detect && a.slot == b.slot
        && a.subLogos == b.subLogos && a.speed == b.speed && a.threshold == b.threshold && a.placement == b.placement
        && a.reverseImage == b.reverseImage && a.reverseRow == b.reverseRow && a.reverseColor == b.reverseColor
        && a.thinFrame == b.thinFrame && a.boldFrame == b.boldFrame && a.doubleFrame == b.doubleFrame;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsIfAsked(Seeds());
    QFile logo(Folder().filePath("logo.bmp"));
    logo.open(QIODevice::WriteOnly);
    logo.write("BM");
    QFile ports(Folder().filePath("ports.txt"));
    ports.open(QIODevice::WriteOnly);
    ports.write("COM3\n# a comment\n  COM4 # the till\n\n--json\n-h\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString command = QString::fromLatin1(kCommands[data[0] & 3]); // when not psw create
    QStringList args;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (!rest.isEmpty())
        for (const QByteArray& a : rest.mid(1).split('\0'))
            args << (a.startsWith("@/") ? Folder().filePath(QString::fromLocal8Bit(a.mid(2))) : QString::fromLocal8Bit(a));

    const int mode = data[0] & 7;
    if (mode >= kToBw)
    {
        // The front reads argv as main() has it.
        std::vector<QByteArray> bytes = {"emblazer-cli", "tobw"};
        for (const QString& a : args)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        QStringList decoded; // as the whole command line gets them
        for (size_t i = 2; i < bytes.size(); ++i)
            decoded << QString::fromLocal8Bit(bytes[i]);
        const std::optional<GreyCall> front = ParseGreyCall(int(bytes.size()), argv.data());
        ToBwArguments whole;
        QString error;
        const int status = ParseToBwArguments(decoded, whole, error);
        Check(status == 0 ? error.isEmpty() : status == 2 && !error.isEmpty());
        if (front)
            Check(status == 0 && !whole.help && front->input == whole.input && front->output == whole.output
                  && front->threshold == whole.threshold);
        if (status == 0 && !whole.help)
            Check(whole.threshold >= 0 && whole.threshold <= 255);
        return 0;
    }
    if (mode == kPswCreate || mode == kPswCreateToo)
    {
        psw::NewFile plan;
        QString output, error;
        const int status = ParsePswCreate(args, plan, output, error);
        Check(status == 0 ? error.isEmpty() : (status == 1 || status == 2) && !error.isEmpty());
        if (status != 0)
            return 0;
        Check(!output.isEmpty() && !plan.printerName.isEmpty() && plan.printerName.size() <= psw::kNameSize);
        Check(!plan.logos.empty() && plan.logos.size() <= size_t(psw::kMaxSlots));
        // What create lays out must read back: the header, and every slot inside the file.
        const bool bitmapForm = psw::IsBitmapStoredName(plan.printerName);
        qint64 bytes = 0;
        for (const psw::NewSlot& slot : plan.logos)
            bytes += psw::SlotLength(slot.width, slot.height, bitmapForm);
        if (bytes + plan.firmware.size() > (1 << 24))
            return 0; // large files only slow the runs down
        const QByteArray file = psw::BuildFile(plan);
        psw::Header header;
        Check(psw::ParseHeader(file.left(psw::kMaxTableEnd), file.size(), header) == psw::Status::Ok);
        Check(header.logos.size() == plan.logos.size() && header.key == plan.key && header.deviceType == plan.deviceType);
        for (int i = 0; i < int(plan.logos.size()); ++i)
        {
            const psw::SlotRecord& record = header.logos[size_t(i)];
            Check(record.Width() == plan.logos[size_t(i)].width && record.Height() == plan.logos[size_t(i)].height);
            Check(psw::CheckSlot(header, i, psw::SlotLength(record.Width(), record.Height(), bitmapForm), file.size())
                  == psw::SlotCheck::Ok);
        }
        return 0;
    }

    SendArguments parsed;
    QString error;
    const int status = ParseSendArguments(command, args, parsed, error);
    if (status != cli::kDone)
    {
        Check((status == cli::kBadArguments || status == cli::kRefused) && !error.isEmpty());
        return 0;
    }
    if (parsed.help)
        return 0;
    const SendRequest& r = parsed.request;
    const bool needsLogo = r.command == SendRequest::Command::Test || r.command == SendRequest::Command::Program;
    Check(!parsed.ports.isEmpty() && !(parsed.yes && parsed.no) && r.logo.isEmpty() != needsLogo);
    Check(r.threshold >= 0 && r.threshold <= 255 && r.placement >= -1 && r.placement <= 4);
    Check(r.slot >= 0 && r.slot <= 99 && (r.slot > 0 || r.command == SendRequest::Command::Detect
                                          || r.command == SendRequest::Command::Test));
    Check(r.subLogos >= 0 && r.subLogos <= 15 && (r.subLogos == 0 || r.command == SendRequest::Command::Print));
    Check(int(r.thinFrame) + int(r.boldFrame) + int(r.doubleFrame) <= 1);
    for (const QString& port : parsed.ports)
        Check(!port.isEmpty());

    // A worker is started with the arguments handed on, its port and --json.
    for (const QString& port : parsed.ports)
    {
        SendArguments worker;
        QString why;
        Check(ParseSendArguments(command, QStringList(parsed.workerArgs) << "--port" << port << "--json", worker, why)
              == cli::kDone);
        Check(!worker.help && SameRequest(worker.request, r) && worker.ports == QStringList{port} && worker.json
              && worker.yes == parsed.yes && worker.no == parsed.no && worker.installation == parsed.installation);
    }
    return 0;
}
