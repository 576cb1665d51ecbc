#include "UsbPort.h"
#include "PortProtocol.h"
#include "PortMap.h"
#include "SerialLine.h"
#include "UsbPrinters.h"

#include <QDebug>

namespace {
constexpr int kWriteTimeoutMs = 10000;
constexpr int kReplyTimeoutMs = 1000;
} // namespace

struct CPvComAm::Impl {
    SerialLine line;
    CString name;
    CString device;

    bool Query(BYTE which, BYTE& answer)
    {
        const BYTE cmd[] = {protocol::kGs, protocol::kIdent, which};
        if (!line.IsOpen() || line.IsLost())
            return false;
        line.FlushInput();
        if (!line.Write(cmd, sizeof cmd, kWriteTimeoutMs))
            return false;
        return line.Read(&answer, 1, kReplyTimeoutMs, -1, kReplyTimeoutMs) == 1;
    }
};

CPvComAm::CPvComAm() : d(std::make_unique<Impl>()) {}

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

BOOL CPvComAm::NLfOutput(int count)
{
    if (count <= 0)
        return TRUE;
    const QByteArray feeds(count, char(protocol::kLineFeed));
    DWORD written = 0;
    return UsbWrite(reinterpret_cast<const BYTE*>(feeds.constData()), DWORD(count), written) == DWORD(count) ? TRUE
                                                                                                             : FALSE;
}
