#include "UsbPort.h"
#include "PortProtocol.h"
#include "PortMap.h"
#include "SerialLine.h"
#include "UsbPrinters.h"

#include <QDebug>

namespace {
constexpr int kWriteTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 1000;
constexpr int kReplyGapMs = 50;
} // namespace

struct CPvComAm::Impl {
    SerialLine line;
    CString name;
    CString device;

    // Sends a command and reads up to capacity reply bytes; the count read, or -1 when the command
    // could not be sent.
    long Exchange(const BYTE* command, size_t length, BYTE* reply, size_t capacity)
    {
        if (!line.IsOpen() || line.IsLost())
            return -1;
        line.FlushInput();
        if (!line.Write(command, length, kWriteTimeoutMs))
            return -1;
        return capacity ? long(line.Read(reply, capacity, kReplyTimeoutMs, kReplyGapMs, kReplyTimeoutMs)) : 0;
    }

    bool Query(BYTE which, BYTE& answer)
    {
        const BYTE cmd[] = {protocol::kGs, protocol::kIdent, which};
        return Exchange(cmd, sizeof cmd, &answer, 1) == 1;
    }
};

CPvComAm::CPvComAm() : d(std::make_unique<Impl>())
{
    // A USB printer has no line speed: a pseudo-terminal standing in for one is not held to one.
    d->line.SetLineTimed(false);
}

CPvComAm::~CPvComAm() = default;

BOOL CPvComAm::BindPrinter(const CString& printerName)
{
    d->line.Close();
    d->name = printerName;
    d->device = ports::UsbDeviceForPrinter(printerName);
    if (d->device.IsEmpty())
        return FALSE;
    int error = 0;
    const auto result = d->line.Open(d->device.ToQString(), false, 9600, &error);
    if (result == SerialLine::OpenResult::NoPermission)
        qWarning().noquote() << ports::PermissionHint(d->device, "lp").ToQString();
    return result == SerialLine::OpenResult::Ok ? TRUE : FALSE;
}

CString CPvComAm::GetPrinterName() const
{
    return d->name;
}

CString CPvComAm::GetDevicePath() const
{
    return d->device;
}

BOOL CPvComAm::IsBound()
{
    return d->line.IsOpen() && !d->line.IsLost() && d->line.CheckAlive() ? TRUE : FALSE;
}

DWORD CPvComAm::UsbWrite(const BYTE* bytes, DWORD length, DWORD& written)
{
    written = 0;
    if (!bytes && length)
        return 0;
    if (d->line.Write(bytes, length, kWriteTimeoutMs))
        written = length;
    return written;
}

BYTE CPvComAm::GetPrinterGSI()
{
    BYTE code = 0;
    return d->Query(protocol::kIdModel, code) ? code : 0;
}

BYTE CPvComAm::GetPrinterGSI5(BOOL& flag)
{
    BYTE code = 0;
    flag = d->Query(protocol::kIdSecondCode, code) ? TRUE : FALSE;
    return flag ? code : 0;
}

BOOL CPvComAm::GetReleaseSwStampante(CString& release)
{
    release.Empty();
    const BYTE cmd[] = {protocol::kGs, protocol::kIdent, protocol::kIdRelease};
    BYTE reply[protocol::kMaxReleaseText];
    const long got = d->Exchange(cmd, sizeof cmd, reply, sizeof reply);
    if (got <= 0)
        return FALSE;
    // The text ends at its NUL, or where the reply ended.
    qsizetype end = 0;
    while (end < got && reply[end] != 0)
        ++end;
    release = CString::FromLatin1(QByteArray(reinterpret_cast<const char*>(reply), end));
    return TRUE;
}

BOOL CPvComAm::SendCommandWithReply(const BYTE* bytes, DWORD length, BYTE* reply, DWORD capacity, DWORD& replyLength)
{
    replyLength = 0;
    if (!bytes || !length || (capacity && !reply))
        return FALSE;
    const long got = d->Exchange(bytes, length, reply, capacity);
    if (got < 0)
        return FALSE;
    replyLength = DWORD(got);
    return TRUE;
}

BOOL CPvComAm::NLfOutput(int count)
{
    if (count <= 0)
        return TRUE;
    const QByteArray feeds(count, char(protocol::kLineFeed));
    DWORD written = 0;
    return UsbWrite(reinterpret_cast<const BYTE*>(feeds.constData()), DWORD(count), written) == DWORD(count) ? TRUE
                                                                                                             : FALSE;
}

void CPvComAm::SetCancelEvent(std::shared_ptr<CEvent> cancel)
{
    d->line.SetCancel(std::move(cancel));
}
