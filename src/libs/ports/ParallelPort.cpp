// SPDX-License-Identifier: Apache-2.0
#include "ParallelPort.h"
#include "PortAccess.h"
#include "PortMap.h"
#include "PortProtocol.h"
#include "SerialLine.h"
#include "libs/config/LoadCfgPrnFile.h"

#include <algorithm>
#include <cerrno>

// nRetries: attempts to open a busy device (a FIFO without its reader, a printer in use), 200 ms
// apart. nTimeoutSeconds: the longest one send may take before it fails.
struct CPvPComAm::Impl {
    SerialLine line;
    CString portName;
    CString device;
    // Not owned: the caller's configuration has to stay alive for as long as NewSendCommandToCom
    // may look up commands in it. Null until InitLptComPort stores one.
    CLoadCfgPrnFile* cfg = nullptr;
    int retries = 15;
    int timeoutSeconds = 30;
    ports::OpenFailure openFailure; // why the last InitLptComPort failed

    BOOL OpenFailed(ports::OpenFailure::Kind kind, int error)
    {
        // A Busy kind makes OpenFailureOf search /proc for the holder, which is slow, so the open
        // loop calls this once on its way out and not on each attempt.
        openFailure = ports::OpenFailureOf(kind, device, error);
        return FALSE;
    }

    bool Send(const BYTE* bytes, size_t length)
    {
        // A null pointer passes only together with length 0. A lost line still has its descriptor
        // open, hence the separate test.
        if (!line.IsOpen() || line.IsLost() || (!bytes && length))
            return false;
        return line.Write(bytes, length, timeoutSeconds * 1000);
    }
};

CPvPComAm::CPvPComAm(const CString& portName, int nRetries, int nTimeoutSeconds) : d(std::make_unique<Impl>())
{
    d->portName = portName;
    // At least one attempt, so that the open loop runs even when the caller passes 0 or a negative
    // count.
    d->retries = std::clamp(nRetries, 1, 100);
    // The upper bound of 600 s also keeps the later conversion to milliseconds (600000) well
    // inside an int.
    d->timeoutSeconds = std::clamp(nTimeoutSeconds, 1, 600);
}

CPvPComAm::~CPvPComAm() = default;

// Maps the port name to its device anew, then tries to open it until it succeeds, meets an error
// that waiting cannot cure, is cancelled or runs out of attempts. Each failing path leaves its
// reason in openFailure, and success leaves kind None there.
BOOL CPvPComAm::InitLptComPort(CLoadCfgPrnFile* cfg)
{
    d->cfg = cfg;
    // Closed here and not left to SerialLine::Open, because the NoMapping return below would
    // otherwise leave the previous device open.
    d->line.Close();
    d->openFailure = ports::OpenFailure();
    d->device = ports::DeviceForPort(d->portName);
    if (d->device.IsEmpty())
        return d->OpenFailed(ports::OpenFailure::Kind::NoMapping, 0);
    ports::OpenFailure::Kind last = ports::OpenFailure::Kind::Failed;
    int lastError = 0;
    for (int attempt = 0; attempt < d->retries; ++attempt)
    {
        int error = 0;
        // Opened for writing only, since the port is one-way. Speed 0 is not a supported one, so a
        // device that turns out to be a terminal gets the 9600 default.
        switch (d->line.Open(d->device.ToQString(), true, 0, &error))
        {
        case SerialLine::OpenResult::Ok:
            return TRUE;
        case SerialLine::OpenResult::NoPermission:
            return d->OpenFailed(ports::OpenFailure::Kind::NoPermission, error);
        case SerialLine::OpenResult::NotAPort:
            return d->OpenFailed(ports::OpenFailure::Kind::NotAPort, error);
        case SerialLine::OpenResult::NoDevice:
            // ENXIO is what a non-blocking, write-only open of a FIFO reports while nobody reads
            // it, so it is worth waiting for. The other NoDevice errors end the loop at once.
            if (error != ENXIO)
                return d->OpenFailed(ports::OpenFailure::Kind::NoDevice, error);
            last = ports::OpenFailure::Kind::Failed; // a FIFO whose reader is not there yet
            break;
        case SerialLine::OpenResult::Busy:
            last = ports::OpenFailure::Kind::Busy; // a printer in use: tried again
            break;
        case SerialLine::OpenResult::Failed:
            // EAGAIN reaches this case because SerialLine::Open sorts only EBUSY under Busy when
            // the open itself fails. It is reported as Busy if the attempts run out.
            if (error != EAGAIN)
                return d->OpenFailed(ports::OpenFailure::Kind::Failed, error);
            last = ports::OpenFailure::Kind::Busy;
            break;
        }
        lastError = error;
        // False means the job was cancelled: the loop stops and the failure of the latest attempt
        // is reported. Uncancelled, 15 attempts spend about 3 s in these pauses.
        if (!d->line.Pause(200))
            break;
    }
    return d->OpenFailed(last, lastError);
}

ports::OpenFailure CPvPComAm::LastOpenFailure() const
{
    return d->openFailure;
}

CString CPvPComAm::Get_m_strLptName() const
{
    return d->portName;
}

BOOL CPvPComAm::CloseLptPort()
{
    // Tests the line's own state and not IsOpen() of this class, so that a lost device still gets
    // its descriptor closed.
    if (!d->line.IsOpen())
        return FALSE;
    d->line.Close();
    return TRUE;
}

BOOL CPvPComAm::SendCommandToComm(const BYTE* bytes, DWORD length)
{
    return d->Send(bytes, length) ? TRUE : FALSE;
}

BOOL CPvPComAm::SendPacketToComm(const BYTE* bytes, DWORD length)
{
    return d->Send(bytes, length) ? TRUE : FALSE;
}

// Each slice is a separate send with its own time-out, and the first failure ends the loop with
// the earlier slices already sent. 50 bytes with sliceSize 20 go out as 20, 20 and 10. A sliceSize
// of 0 or less sends everything as one slice, and length 0 succeeds without touching the line.
BOOL CPvPComAm::SendPacketToCommSize(const BYTE* bytes, DWORD length, int sliceSize)
{
    const DWORD slice = sliceSize > 0 ? DWORD(sliceSize) : length;
    for (DWORD done = 0; done < length; done += slice)
        if (!d->Send(bytes + done, std::min(slice, length - done)))
            return FALSE;
    return TRUE;
}

BOOL CPvPComAm::NewSendCommandToCom(const CString& key)
{
    // Without a configuration, or with an empty command for the key, nothing is sent and the
    // result is FALSE.
    const QByteArray command = d->cfg ? d->cfg->GetCommand(key) : QByteArray();
    if (command.isEmpty())
        return FALSE;
    return d->Send(reinterpret_cast<const BYTE*>(command.constData()), size_t(command.size())) ? TRUE : FALSE;
}

BOOL CPvPComAm::NLfOutput(int count)
{
    // No feeds wanted counts as success, even on a closed port.
    if (count <= 0)
        return TRUE;
    const QByteArray feeds(count, char(protocol::kLineFeed));
    return d->Send(reinterpret_cast<const BYTE*>(feeds.constData()), size_t(count)) ? TRUE : FALSE;
}

bool CPvPComAm::IsOpen() const
{
    return d->line.IsOpen() && !d->line.IsLost();
}

void CPvPComAm::SetCancelEvent(std::shared_ptr<CEvent> cancel)
{
    // The cancel stays with the line across Close and a later InitLptComPort, so it applies until
    // another one, or null, replaces it.
    d->line.SetCancel(std::move(cancel));
}
