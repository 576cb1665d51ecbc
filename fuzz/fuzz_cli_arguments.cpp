// The send commands' arguments on the command line: any list of arguments is read or refused with
// a bad-arguments (or refused-logo) code and a sentence; a request that is read obeys its limits,
// and what the runner of several ports hands each worker reads back as the very same request.
//
// Input: the command (its first byte picks detect, test, program or print), then the arguments,
// separated by NUL bytes. An argument starting "@/" names a file of the target's own folder (a
// logo and a ports file lie there).

#include "ExitCodes.h"
#include "FuzzSeeds.h"
#include "SendArguments.h"
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kCommands[] = {"detect", "test", "program", "print"};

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
            Call({"\x01", "-", "--port", "COM1", "-h"})};
}

// A broken rule ends the run, naming its line.
void Check(bool condition, unsigned line = __builtin_LINE())
{
    if (condition)
        return;
    std::fprintf(stderr, "rule broken at line %u\n", line);
    std::abort();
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
    const QString command = QString::fromLatin1(kCommands[data[0] & 3]);
    QStringList args;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (!rest.isEmpty())
        for (const QByteArray& a : rest.mid(1).split('\0'))
            args << (a.startsWith("@/") ? Folder().filePath(QString::fromLocal8Bit(a.mid(2))) : QString::fromLocal8Bit(a));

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
