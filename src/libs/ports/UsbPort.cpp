// SPDX-License-Identifier: Apache-2.0
#include "UsbPort.h"
#include "PortProtocol.h"
#include "PortReplies.h"
#include "PortMap.h"
#include "SerialLine.h"
#include "UsbPrinters.h"


namespace {
// Runs a printer's command protocol over a replaceable byte line, by default the object's own USB
// device. BindPrinter turns a printer name into a device path and opens it. Queries and commands
// with replies go through Exchange, which flushes old input, writes and then reads, while UsbWrite
// and NLfOutput only write. UseLine swaps the line beneath these calls without changing them.
constexpr int kReplyGapMs = 50;
} // namespace

struct CPvComAm::Impl {
    SerialLine usb;
    // Not owned. It points at usb unless UseLine sets another line, so protocol code must go
    // through it and not through usb.
    ByteLine* line = &usb;
    CString name;
    CString device;
    ports::OpenFailure openFailure; // why the last BindPrinter failed
    int writeTimeoutMs = CPvComAm::kDefaultWriteTimeoutMs;
    int replyTimeoutMs = CPvComAm::kDefaultReplyTimeoutMs;

    // Sends a command and reads up to capacity reply bytes; the count read, or -1 when the command
    // could not be sent.
    long Exchange(const BYTE* command, size_t length, BYTE* reply, size_t capacity)
    {
        if (!line->IsOpen() || line->IsLost())
            return -1;
        // Bytes left from an earlier answer would otherwise be taken as the reply to this command.
        line->FlushInput();
        if (!line->Write(command, length, writeTimeoutMs))
            return -1;
        // The reply time-out serves both as the wait for the first byte and as the total. At 1000
        // ms, a reply beginning at 200 ms ends after a 50 ms pause, or at 1000 ms at the latest.
        // Silence gives 0, which callers must tell apart from -1.
        return capacity ? long(line->Read(reply, capacity, replyTimeoutMs, kReplyGapMs, replyTimeoutMs)) : 0;
    }

    // True only if the single answer byte arrived; otherwise answer keeps the caller's value.
    bool Query(BYTE which, BYTE& answer)
    {
        const BYTE cmd[] = {protocol::kGs, protocol::kIdent, which};
        return Exchange(cmd, sizeof cmd, &answer, 1) == 1;
    }
};

CPvComAm::CPvComAm() : d(std::make_unique<Impl>())
{
    // A USB printer has no line speed: a pseudo-terminal standing in for one is not held to one.
    d->usb.SetLineTimed(false);
}

CPvComAm::~CPvComAm() = default;

// Closes the earlier device and replaces name, path and failure even when the new open fails. It
// opens the object's own USB line, whichever line UseLine has selected.
BOOL CPvComAm::BindPrinter(const CString& printerName)
{
    d->usb.Close();
    d->name = printerName;
    d->openFailure = ports::OpenFailure();
    d->device = ports::UsbDeviceForPrinter(printerName);
    // No path was found for the name, so nothing is opened and the failure carries no device or
    // error number.
    if (d->device.IsEmpty())
    {
        d->openFailure.kind = ports::OpenFailure::Kind::NoMapping;
        return FALSE;
    }
    int error = 0;
    ports::OpenFailure::Kind kind = ports::OpenFailure::Kind::None;
    switch (d->usb.Open(d->device.ToQString(), false, 9600, &error))
    {
    case SerialLine::OpenResult::Ok:
        return TRUE;
    case SerialLine::OpenResult::NoPermission: kind = ports::OpenFailure::Kind::NoPermission; break;
    case SerialLine::OpenResult::NoDevice: kind = ports::OpenFailure::Kind::NoDevice; break;
    case SerialLine::OpenResult::Busy: kind = ports::OpenFailure::Kind::Busy; break;
    case SerialLine::OpenResult::NotAPort: kind = ports::OpenFailure::Kind::NotAPort; break;
    case SerialLine::OpenResult::Failed: kind = ports::OpenFailure::Kind::Failed; break;
    }
    d->openFailure = ports::OpenFailureOf(kind, d->device, error);
    return FALSE;
}

ports::OpenFailure CPvComAm::LastOpenFailure() const
{
    return d->openFailure;
}

CString CPvComAm::GetPrinterName() const
{
    return d->name;
}

CString CPvComAm::GetDevicePath() const
{
    return d->device;
}

// CheckAlive comes last, so it is asked only about a line that is open and not already lost.
BOOL CPvComAm::IsBound()
{
    return d->line->IsOpen() && !d->line->IsLost() && d->line->CheckAlive() ? TRUE : FALSE;
}

// Reports all or nothing: if 500 bytes stall after 300, written is 0, not 300. A null pointer is
// accepted only with a zero length.
DWORD CPvComAm::UsbWrite(const BYTE* bytes, DWORD length, DWORD& written)
{
    written = 0;
    if (!bytes && length)
        return 0;
    if (d->line->Write(bytes, length, d->writeTimeoutMs))
        written = length;
    return written;
}

// Zero stands for no answer as well as for a code of zero; GetPrinterGSI5 separates the two with
// its flag.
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

// The text is emptied first, so a caller does not keep an old release after a failure. FALSE also
// covers a reply from which ReleaseText gets no text.
BOOL CPvComAm::GetReleaseSwStampante(CString& release)
{
    release.Empty();
    const BYTE cmd[] = {protocol::kGs, protocol::kIdent, protocol::kIdRelease};
    BYTE reply[protocol::kMaxReleaseText];
    const long got = d->Exchange(cmd, sizeof cmd, reply, sizeof reply);
    const std::optional<CString> text = got > 0 ? replies::ReleaseText(reply, size_t(got)) : std::nullopt;
    if (!text)
        return FALSE;
    release = *text;
    return TRUE;
}

// TRUE with replyLength 0 means that the command was sent and no reply was read. A null reply
// buffer is allowed when capacity is 0.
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
    // Nothing to feed counts as success; this also keeps a negative count out of the array size
    // and the DWORD conversion.
    if (count <= 0)
        return TRUE;
    const QByteArray feeds(count, char(protocol::kLineFeed));
    DWORD written = 0;
    return UsbWrite(reinterpret_cast<const BYTE*>(feeds.constData()), DWORD(count), written) == DWORD(count) ? TRUE
                                                                                                             : FALSE;
}

void CPvComAm::SetCancelEvent(std::shared_ptr<CEvent> cancel)
{
    // Goes to the line in use now; a line selected later by UseLine has to be given the event
    // itself.
    d->line->SetCancel(std::move(cancel));
}

// Zero or less restores that default: SetTimeouts(0, 2500) gives 10000 ms for writes and 2500 ms
// for replies.
void CPvComAm::SetTimeouts(int writeMs, int replyMs)
{
    d->writeTimeoutMs = writeMs > 0 ? writeMs : kDefaultWriteTimeoutMs;
    d->replyTimeoutMs = replyMs > 0 ? replyMs : kDefaultReplyTimeoutMs;
}

// Null returns to the object's own USB line, which is left closed here, so BindPrinter must be
// called again before use.
void CPvComAm::UseLine(ByteLine* line)
{
    d->usb.Close();
    d->line = line ? line : &d->usb;
}

// Changes only what is reported; it opens no device and leaves the line as it is.
void CPvComAm::SetBinding(const CString& name, const CString& device)
{
    d->name = name;
    d->device = device;
    d->openFailure = ports::OpenFailure();
}
