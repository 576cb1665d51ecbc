// SPDX-License-Identifier: Apache-2.0
#include "SerialPort.h"
#include "PortAccess.h"
#include "PortMap.h"
#include "PortProtocol.h"
#include "PortReplies.h"
#include "SerialLine.h"
#include "framework/Wnd.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "libs/log/LogFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sys/ioctl.h>

namespace {

// Renders at most limit bytes as upper-case hex pairs for the log, so a long raster does not flood
// it. With the default of 32, a 40-byte buffer gives 32 pairs and then "... (40 bytes)". The final
// trim drops the space left behind the last pair, and a length of 0 gives an empty string.
QString Hex(const BYTE* bytes, size_t length, size_t limit = 32)
{
    QString out;
    for (size_t i = 0; i < std::min(length, limit); ++i)
        out += QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    if (length > limit)
        out += QStringLiteral("... (%1 bytes)").arg(length);
    return out.trimmed();
}

// Speeds that detection tries after the current one, in this order.
constexpr DWORD kDetectOrder[] = {9600, 19200, 38400, 57600, 115200};
// Must keep the same number of entries as kDetectOrder: detection picks one of the two with a
// conditional expression and binds it as an array, and with different sizes both would decay to
// pointers that the range loop cannot walk.
constexpr DWORD kDetectOrderHighFirst[] = {115200, 57600, 38400, 19200, 9600};

} // namespace

// The state and byte exchanges behind CsComAm. Queries first discard stale input, then send, then
// read with time-outs built from tmo plus the line time at the current speed. The flags
// linesSeenUp and sendFailed last from one InitThisObject to the next and feed IsPrinterOn. The
// thread that works the port reads baud without the lock, which holds only while that same thread
// is the one calling SetBaud.
struct CsComAm::Impl {
    SerialLine line;
    CString portName;
    CString device;
    CWnd* view = nullptr;
    CLoadCfgPrnFile* cfg = nullptr;
    CLogFile log;
    _CalcTimeout tmo;
    DWORD baud = 9600;
    bool everOpened = false;
    bool inUse = false;        // the last open met a port held by another program
    bool linesSeenUp = false;  // CTS or DSR has been up since the port opened
    bool sendFailed = false;   // a send has failed since the port opened
    ports::OpenFailure openFailure; // why the last InitThisObject failed
    // Guards portName and baud, which the port pane reads from the user-interface thread.
    mutable std::mutex configMutex;

    // Changes of baud go through here, so the port pane never reads it half-way through an update.
    // It records the speed only; the line must already have been set to it.
    void SetBaud(DWORD value)
    {
        std::lock_guard lock(configMutex);
        baud = value;
    }

    void Log(const QString& text)
    {
        if (log.IsOpen())
            log.LogToFile(CString(QStringLiteral("[CsComAm %1] %2").arg(portName.ToQString(), text)));
    }

    // Keeps and logs why the port did not open; FALSE.
    BOOL OpenFailed(ports::OpenFailure::Kind kind, int error)
    {
        // Relies on device being assigned already, since the failure text is built from it.
        openFailure = ports::OpenFailureOf(kind, device, error);
        Log(QStringLiteral("not opened: ") + ports::DescribeOpenFailure(openFailure, "a serial device", ports::kSerialGroup).ToQString());
        return FALSE;
    }

    // Adds the time-out settings to the line time, so slow speeds do not fail by themselves. At
    // 9600 baud, 960 bytes are 9600 bits, about 1000 ms, before the per-byte and constant parts
    // are added.
    int WriteTimeout(size_t bytes) const
    {
        return line.LineTimeMs(bytes) + int(tmo.dwWritePerByte * bytes) + int(tmo.dwWriteConstant);
    }

    // Common path for commands and data; it returns once the bytes have left the port. The open
    // and lost checks come before the length check, so an empty send succeeds only on a usable
    // line.
    bool Send(const BYTE* bytes, size_t length)
    {
        if (!line.IsOpen())
        {
            Log(QStringLiteral("send refused: port not open"));
            return false;
        }
        if (line.IsLost())
        {
            Log(QStringLiteral("send refused: the device is gone"));
            return false;
        }
        if (length == 0)
            return true;
        const bool ok = line.Write(bytes, length, WriteTimeout(length));
        // A cancelled job says nothing about the printer, so only a real failure sets the flag. It
        // stays set until the next InitThisObject, and until then IsPrinterOn answers FALSE.
        if (!ok && !line.Cancelled())
            sendFailed = true;
        if (!ok && line.Cancelled())
            Log(QStringLiteral("send cancelled: %1").arg(Hex(bytes, length)));
        else if (!ok)
            Log(line.IsLost() ? QStringLiteral("send failed, device gone (errno %1): %2").arg(line.LastError()).arg(Hex(bytes, length))
                              : QStringLiteral("send timed out: %1").arg(Hex(bytes, length)));
        return ok;
    }

    // Reads exactly length bytes within the reply time-out; the count read.
    size_t ReadExact(BYTE* buffer, size_t length)
    {
        const int total = int(tmo.dwReplyTimeout + tmo.dwReadPerByte * length) + line.LineTimeMs(length);
        // The first-byte limit equals the total and the gap limit is off, so a printer that pauses
        // in mid-reply is still heard as long as the whole reply fits in the total.
        const size_t got = line.Read(buffer, length, total, -1, total);
        if (got < length)
            Log(QStringLiteral("reply short: %1 of %2 bytes%3").arg(got).arg(length)
                    .arg(line.IsLost() ? QStringLiteral(", device gone")
                                       : line.Cancelled() ? QStringLiteral(", cancelled") : QString()));
        return got;
    }

    // Reads a reply of unknown length: ends at capacity, or when the line stays quiet.
    size_t ReadSome(BYTE* buffer, size_t capacity)
    {
        const int total = int(tmo.dwReplyTimeout + tmo.dwReadPerByte * capacity) + line.LineTimeMs(capacity);
        // Silence longer than this ends the reply. The four byte times, about 4 ms at 9600 baud,
        // keep the gap from being shorter than the spacing of the bytes themselves at low speeds.
        const int gap = int(tmo.dwReadInterval) + line.LineTimeMs(4);
        return line.Read(buffer, capacity, int(tmo.dwReplyTimeout), gap, total);
    }

    // A text ended by NUL (or by the line going quiet).
    bool ReadText(CString& text)
    {
        BYTE buf[protocol::kMaxReleaseText];
        // The read is an argument of the call, so it has finished before ReleaseText looks at buf.
        // When no text is recognised, the caller's string stays as it was.
        const std::optional<CString> release = replies::ReleaseText(buf, ReadSome(buf, sizeof buf));
        if (!release)
            return false;
        text = *release;
        return true;
    }

    // Unread input is dropped before the command goes out; otherwise a late byte from an earlier
    // exchange would be taken for the answer to this one.
    bool Query(const BYTE* cmd, size_t length)
    {
        line.FlushInput();
        return Send(cmd, length);
    }

    bool StatusQuery(int n)
    {
        // A number outside 1 to 4 asks for status 1, so the default argument 0 of GetStatusPrinter
        // does too.
        const BYTE which = BYTE(n >= 1 && n <= 4 ? n : 1);
        const BYTE cmd[] = {protocol::kDle, protocol::kEot, which};
        if (!Query(cmd, sizeof cmd))
            return false;
        BYTE reply = 0;
        const size_t got = ReadExact(&reply, 1);
        if (got != 1)
        {
            Log(QStringLiteral("no answer to the status query"));
            return false;
        }
        // A byte that arrives is not enough: it must also have the form of a status reply, so
        // noise or a leftover data byte does not count as a live printer.
        if (!replies::IsStatusReply(&reply, got))
        {
            Log(QStringLiteral("status reply not understood: %1").arg(reply, 2, 16, QLatin1Char('0')));
            return false;
        }
        return true;
    }

    // Writes to the line directly instead of through Send, so a failure here neither sets
    // sendFailed nor logs. Speed detection needs that, because it expects silence at the wrong
    // speeds. The code is stored only when a byte was received.
    bool ModelCode(BYTE& code, int timeoutMs)
    {
        const BYTE cmd[] = {protocol::kGs, protocol::kIdent, protocol::kIdModel};
        line.FlushInput();
        if (!line.Write(cmd, sizeof cmd, WriteTimeout(sizeof cmd)))
            return false;
        BYTE reply = 0;
        if (line.Read(&reply, 1, timeoutMs, -1, timeoutMs) != 1)
            return false;
        code = reply;
        return true;
    }

    bool ChangeSpeed(DWORD target)
    {
        if (!line.IsOpen() || line.IsLost())
            return false;
        // Nothing is sent when the object already holds this speed, so success here does not show
        // that the printer answered.
        if (target == baud)
            return true;
        // A negative code means the protocol has no value for this speed, and the printer is then
        // left untouched.
        const int code = protocol::SpeedCode(target);
        if (code < 0)
            return false;
        const BYTE cmd[] = {protocol::kEsc, protocol::kSpeedPrefix, protocol::kSpeedTag, BYTE(code)};
        if (!Query(cmd, sizeof cmd))
            return false;
        BYTE ack = 0;
        // The acknowledgement is read while the port is still at the old speed; switching the port
        // before this read would garble it. The call receives the address of ack, so it sees the
        // byte that ReadExact has just stored.
        if (!replies::IsSpeedAcknowledged(&ack, ReadExact(&ack, 1)))
        {
            Log(QStringLiteral("printer refused the speed %1").arg(target));
            return false;
        }
        const DWORD old = baud;
        if (!line.SetSpeed(target))
            return false;
        // Recorded as soon as the port has changed, so baud matches the line during the check
        // below. A false return after this point leaves both at the target speed.
        SetBaud(target);
        // The printer changes its speed after its acknowledgement; the model query proves both agree.
        if (!line.Pause(20))
            return false;
        BYTE model = 0;
        // The wait is capped at one second: a reply time-out of 3000 ms gives 1000, one of 400 ms
        // stays 400. Any model byte will do, since only the agreement of the speeds is being
        // tested.
        if (!ModelCode(model, int(std::min<DWORD>(tmo.dwReplyTimeout, 1000))))
        {
            Log(QStringLiteral("no answer at %1 after the speed change from %2").arg(target).arg(old));
            return false;
        }
        Log(QStringLiteral("speed %1").arg(target));
        return true;
    }
};

// The object starts without a port; until InitThisObject succeeds, sends are refused.
CsComAm::CsComAm() : d(std::make_unique<Impl>()) {}

CsComAm::~CsComAm()
{
    // Runs while d still exists, so the close can be logged.
    DeInitializePort();
}

// Closes the previous port and clears the per-open flags, then finds the device, chooses the
// speed, opens exclusively and reads the modem lines once. The log and the time-outs carry over
// from an earlier call. The outcome is kept for LastOpenFailure and IsPortInUse.
BOOL CsComAm::InitThisObject(CWnd* pView, const CString& portName, int, const CString& logFile, CLoadCfgPrnFile* cfg)
{
    d->line.Close();
    d->view = pView;
    d->cfg = cfg;
    {
        std::lock_guard lock(d->configMutex);
        d->portName = portName;
    }
    d->inUse = false;
    d->linesSeenUp = false;
    d->sendFailed = false;
    // An open log is kept when the port is opened again, even if another file name is passed.
    if (!logFile.IsEmpty() && !d->log.IsOpen())
        d->log.OpenRunLogFile(pView, logFile);
    // Back to the empty failure before the first step that can fail, so a successful open leaves
    // no reason from an earlier attempt.
    d->openFailure = ports::OpenFailure();
    d->device = ports::DeviceForPort(portName);
    if (d->device.IsEmpty())
        return d->OpenFailed(ports::OpenFailure::Kind::NoMapping, 0);
    DWORD baud = 9600;
    if (cfg)
    {
        DWORD configured = 0;
        // A missing or unsupported configured speed is ignored without an error, and 9600 stays in
        // force.
        if (cfg->GetOptionPrintersToTest(CString("BaudRate"), configured, FALSE) && SerialLine::IsSupportedSpeed(configured))
            baud = configured;
    }
    int error = 0;
    const SerialLine::OpenResult opened = d->line.Open(d->device.ToQString(), false, baud, &error, true);
    // The line also accepts FIFOs and other character devices, but this class needs a terminal for
    // its speed and modem lines, so such a device is closed again and reported as NotAPort.
    if (opened == SerialLine::OpenResult::Ok && !d->line.IsTerminal())
    {
        d->line.Close();
        return d->OpenFailed(ports::OpenFailure::Kind::NotAPort, 0);
    }
    switch (opened)
    {
    case SerialLine::OpenResult::Ok:
        break;
    case SerialLine::OpenResult::NoPermission:
        return d->OpenFailed(ports::OpenFailure::Kind::NoPermission, error);
    case SerialLine::OpenResult::NoDevice:
        return d->OpenFailed(ports::OpenFailure::Kind::NoDevice, error);
    case SerialLine::OpenResult::Busy:
        d->inUse = true;
        return d->OpenFailed(ports::OpenFailure::Kind::Busy, error);
    case SerialLine::OpenResult::NotAPort:
        return d->OpenFailed(ports::OpenFailure::Kind::NotAPort, error);
    case SerialLine::OpenResult::Failed:
        return d->OpenFailed(ports::OpenFailure::Kind::Failed, error);
    }
    // Takes the speed the line reports rather than the one requested, so the object and the port
    // start out in agreement.
    d->SetBaud(d->line.Speed());
    d->everOpened = true;
    int lines = 0;
    ModemLineState(lines); // lines up at the open count as seen up
    d->Log(QStringLiteral("opened %1 at %2").arg(d->device.ToQString()).arg(d->baud));
    return TRUE;
}

CString CsComAm::Get_m_strSerConfig() const
{
    // One lock covers both values, so the pane gets a consistent text while the job's thread
    // changes the speed.
    std::lock_guard lock(d->configMutex);
    return CString(QStringLiteral("%1: %2,N,8,1").arg(d->portName.ToQString()).arg(d->baud));
}

DWORD CsComAm::GetBaudRate() const
{
    std::lock_guard lock(d->configMutex);
    return d->baud;
}

// Changes the port side only; the printer is not told. SetAutomaticComPort is the call that
// negotiates the speed. A refused speed leaves the recorded one unchanged.
BOOL CsComAm::PubSetBaudRate(DWORD baud)
{
    if (!d->line.IsOpen() || !d->line.SetSpeed(baud))
        return FALSE;
    d->SetBaud(baud);
    return TRUE;
}

// FALSE means there was nothing to close, so a second call, or the destructor after an explicit
// close, does nothing further.
BOOL CsComAm::DeInitializePort()
{
    if (!d->line.IsOpen())
        return FALSE;
    d->line.Close();
    d->Log(QStringLiteral("closed"));
    return TRUE;
}

BOOL CsComAm::GetStatusPrinter(int n)
{
    return d->StatusQuery(n) ? TRUE : FALSE;
}

int CsComAm::ReadModemLines(int& lines)
{
    return d->line.ModemLines(lines);
}

// Tells a cable without modem wires from a printer that has gone off by remembering whether CTS or
// DSR was ever up. Both low straight after opening gives NotWired; DSR rising gives Up; both low
// after that gives Down. One of the two is enough for Up.
CsComAm::LineState CsComAm::ModemLineState(int& lines)
{
    lines = 0;
    const int r = ReadModemLines(lines);
    if (r < 0)
        return LineState::Failed;
    if (r == 0)
        return LineState::NotWired;
    if (lines & (TIOCM_CTS | TIOCM_DSR))
    {
        d->linesSeenUp = true;
        return LineState::Up;
    }
    return d->linesSeenUp ? LineState::Down : LineState::NotWired;
}

// The result is inverted compared with most methods here: TRUE refuses the printer, FALSE lets the
// job go on.
BOOL CsComAm::GetCtsStatusPrinter(DWORD& status, int flag)
{
    int lines = 0;
    switch (ModemLineState(lines))
    {
    case LineState::Failed:
        // All bits set marks a failed read, so that status cannot be mistaken for a real set of
        // lines.
        status = 0xFFFFFFFF;
        return TRUE;
    case LineState::NotWired:
        d->Log(lines ? QStringLiteral("CTS and DSR low since the port opened: modem lines not wired")
                     : QStringLiteral("modem lines not available on this device"));
        status = DWORD(lines);
        return FALSE;
    case LineState::Up:
    case LineState::Down:
        break;
    }
    status = DWORD(lines);
    // flag 0 asks for CTS, flag 1 for CTS and DSR.
    const bool ready = (lines & TIOCM_CTS) && (flag == 0 || (lines & TIOCM_DSR));
    // With CTS up and DSR low, flag 0 gives FALSE (ready) and flag 1 gives TRUE (refused).
    return ready ? FALSE : TRUE;
}

BOOL CsComAm::GetCurrentTimeoutSystem(_CalcTimeout& timeouts) const
{
    if (!d->line.IsOpen())
        return FALSE;
    timeouts = d->tmo;
    return TRUE;
}

// Needs an open port, but the values are kept in the object and still apply after the port is
// closed and opened again.
BOOL CsComAm::SetNewTimeoutSystem(_CalcTimeout timeouts)
{
    if (!d->line.IsOpen())
        return FALSE;
    d->tmo = timeouts;
    return TRUE;
}

BOOL CsComAm::PubAutodetectBaudRate(BYTE modelCode, CWnd* pView, int a, int b, UINT message)
{
    // A list of one code, so the index found is of no interest and is dropped.
    int index = 0;
    return PubAutodetectBaudRateLightType(&modelCode, 1, index, pView, a, b, 0, message);
}

// Asks for the model code at one speed after another. On success the port stays at the speed that
// answered; once the search has begun, a failure goes back to the original speed. Only the port is
// switched, and the printer is never told to change its own speed.
BOOL CsComAm::PubAutodetectBaudRateLightType(const BYTE* codes, BYTE count, int& index, CWnd* pView, int a, int b,
                                             BYTE flow, UINT message)
{
    if (!d->line.IsOpen() || d->line.IsLost() || !codes || count == 0)
        return FALSE;
    // The flow argument has two uses: 1 turns RTS/CTS on and other values turn it off, while 2
    // also selects the order that starts with the highest speed.
    d->line.SetHardwareFlow(flow == 1);
    const DWORD original = d->baud;
    // The current speed goes first, as it is the likeliest to work, and is left out of the rest so
    // it is not tried twice. From 19200 with flow 0 the order is 19200, 9600, 38400, 57600,
    // 115200.
    std::vector<DWORD> order{original};
    const auto& rest = flow == 2 ? kDetectOrderHighFirst : kDetectOrder;
    for (DWORD s : rest)
        if (s != original)
            order.push_back(s);
    // Keeps each try between 100 and 500 ms, so a long reply time-out does not multiply over the
    // speeds: 2000 becomes 500, and 50 becomes 100.
    const int wait = int(std::clamp<DWORD>(d->tmo.dwReplyTimeout, 100, 500));
    for (DWORD speed : order)
    {
        // The breaks in this loop lead to the code below it that restores the original speed;
        // returning here instead would leave the port at a trial speed.
        if (!d->line.SetSpeed(speed))
            break;
        d->SetBaud(speed);
        if (!d->line.Pause(10))
            break;
        BYTE code = 0;
        if (!d->ModelCode(code, wait))
        {
            // Silence normally means the wrong speed, but a lost line or a cancelled job would
            // fail at the remaining speeds as well, so the search ends.
            if (d->line.IsLost() || d->line.Cancelled())
                break;
            d->Log(QStringLiteral("no printer code at %1").arg(speed));
            continue;
        }
        if (const int found = replies::FindModelCode(codes, count, code); found >= 0)
        {
            index = found;
            d->Log(QStringLiteral("printer code %1 found at %2").arg(code, 2, 16, QLatin1Char('0')).arg(speed));
            // The window is told only about a change; finding the printer at the original speed
            // posts nothing.
            if (speed != original && pView)
                pView->PostMessage(message, WPARAM(a), LPARAM(b));
            return TRUE;
        }
        d->Log(QStringLiteral("printer code %1 at %2 is not in the list").arg(code, 2, 16, QLatin1Char('0')).arg(speed));
        break; // a printer answered, but it is none of those asked for
    }
    // Port and record go back together, so later time-outs and the port pane match the line again.
    d->line.SetSpeed(original);
    d->SetBaud(original);
    d->Log(QStringLiteral("speed detection failed"));
    return FALSE;
}

// "C1152XXnoP8bt" and "C0384XXnoP8bt" give the speed in hundreds; the others give it whole.
static DWORD ParseComConfig(const CString& config)
{
    static const struct {
        const char* text;
        DWORD baud;
    } known[] = {{"C1152XXnoP8bt", 115200}, {"C0384XXnoP8bt", 38400}, {"C38400XXnoP8bt", 38400},
                 {"C19200XXnoP8bt", 19200}, {"C9600XXnoP8bt", 9600}};
    // The whole text must match an entry; 0 stands for an unknown configuration and is not a speed
    // in the table.
    for (const auto& k : known)
        if (config == k.text)
            return k.baud;
    return 0;
}

BOOL CsComAm::SetAutomaticComPort(const CString& config)
{
    const DWORD baud = ParseComConfig(config);
    if (!baud)
    {
        d->Log(QStringLiteral("port configuration \"%1\" not understood").arg(config.ToQString()));
        return FALSE;
    }
    return d->ChangeSpeed(baud) ? TRUE : FALSE;
}

BOOL CsComAm::SetAutomaticComPort(const CString& config, WORD code, CWnd* pView, int a, int b, UINT message)
{
    // Taken before the change, because ChangeSpeed overwrites baud. It lets the code below skip
    // the message when the requested speed was already in force.
    const DWORD before = d->baud;
    d->Log(QStringLiteral("port configuration \"%1\" (%2)").arg(config.ToQString()).arg(code, 3, 16, QLatin1Char('0')));
    if (!SetAutomaticComPort(config))
        return FALSE;
    if (pView && d->baud != before)
        pView->PostMessage(message, WPARAM(a), LPARAM(b));
    return TRUE;
}

// Uses the full reply time-out, unlike speed detection, which shortens it for each try.
BOOL CsComAm::GetModelToThePrinter(BYTE& code)
{
    if (!d->line.IsOpen())
        return FALSE;
    return d->ModelCode(code, int(d->tmo.dwReplyTimeout)) ? TRUE : FALSE;
}

BOOL CsComAm::GetReleaseSwStampante(CString& release)
{
    const BYTE cmd[] = {protocol::kGs, protocol::kIdent, protocol::kIdRelease};
    // The reply is read only if the query went out; if either step fails, release keeps its old
    // value.
    return d->Query(cmd, sizeof cmd) && d->ReadText(release) ? TRUE : FALSE;
}

BOOL CsComAm::GetReleaseFirmwareJuv92(CString& release)
{
    const BYTE cmd[] = {protocol::kGs, protocol::kIdent, protocol::kIdJuvRelease};
    return d->Query(cmd, sizeof cmd) && d->ReadText(release) ? TRUE : FALSE;
}

BOOL CsComAm::IsPrinterOn(int)
{
    // No query goes out here: between two packets of a transfer a status command would land inside
    // the raster that the printer is reading. The line itself tells whether the printer is there.
    if (!d->line.IsOpen() || !d->line.CheckAlive() || d->sendFailed)
        return FALSE;
    int lines = 0;
    switch (ModemLineState(lines))
    {
    // Lines that are not wired count as on: a three-wire cable gives no sign either way, and
    // treating it as off would block such printers for good.
    case LineState::Up:
    case LineState::NotWired:
        return TRUE;
    case LineState::Down:
        d->Log(QStringLiteral("CTS and DSR have dropped: printer off"));
        return FALSE;
    case LineState::Failed:
        return FALSE;
    }
    return FALSE;
}

// Old input is dropped before sending, so a reply read afterwards belongs to this command. A null
// pointer is accepted only together with length 0.
BOOL CsComAm::SendCommandToComm(const BYTE* bytes, DWORD length)
{
    if (!bytes && length)
        return FALSE;
    d->line.FlushInput();
    return d->Send(bytes, length) ? TRUE : FALSE;
}

BOOL CsComAm::SendCommandToComm(const BYTE* bytes, DWORD length, BYTE* reply, DWORD& replyLength, DWORD& value)
{
    // A pack size equal to the length sends everything in one piece.
    return SendCommandToCommPack(bytes, length, length, reply, replyLength, value);
}

// Sends in packs, each of which has left the port before the next begins, then reads the reply.
// 100 bytes with a pack size of 40 go out as 40, 40 and 20. The first failed pack ends the
// transfer with replyLength 0. A length of 0 skips the sending and only reads.
BOOL CsComAm::SendCommandToCommPack(const BYTE* bytes, DWORD length, DWORD packSize, BYTE* reply, DWORD& replyLength,
                                    DWORD& value)
{
    if ((!bytes && length) || (!reply && replyLength))
        return FALSE;
    // Done once, before the first pack; flushing between packs could discard the start of the
    // reply.
    d->line.FlushInput();
    const DWORD pack = packSize ? packSize : length;
    for (DWORD done = 0; done < length; done += pack)
        if (!d->Send(bytes + done, std::min(pack, length - done)))
        {
            replyLength = 0;
            return FALSE;
        }
    const DWORD wanted = replyLength;
    const size_t got = wanted ? d->ReadExact(reply, wanted) : 0;
    // A short reply still reports its count and first byte although the result is FALSE; value is
    // left alone when nothing arrived.
    replyLength = DWORD(got);
    if (got)
        value = reply[0];
    return got == wanted ? TRUE : FALSE;
}

// Also drops output that has not been sent yet, whereas the flush before a query touches only the
// input.
BOOL CsComAm::PurgeComm()
{
    if (!d->line.IsOpen())
        return FALSE;
    d->line.Purge();
    return TRUE;
}

// Reads without flushing first, so bytes that have already arrived count towards the total. With 8
// wanted and 5 received, count and a become 5, b becomes 3, and the result is FALSE. Without a
// buffer or an open port only count is set.
BOOL CsComAm::WaitTimeoutReadNBytes(BYTE* buffer, DWORD& count, DWORD& a, DWORD& b)
{
    if (!buffer || !d->line.IsOpen())
    {
        count = 0;
        return FALSE;
    }
    const DWORD wanted = count;
    const size_t got = d->ReadExact(buffer, wanted);
    count = DWORD(got);
    a = DWORD(got);
    b = wanted - DWORD(got);
    return got == wanted ? TRUE : FALSE;
}

BOOL CsComAm::NewSendCommandToCom(const CString& key)
{
    // No configuration object and an empty command are handled alike: the key is logged and
    // nothing is sent.
    const QByteArray command = d->cfg ? d->cfg->GetCommand(key) : QByteArray();
    if (command.isEmpty())
    {
        d->Log(QStringLiteral("command %1 not configured").arg(key.ToQString()));
        return FALSE;
    }
    return SendCommandToComm(reinterpret_cast<const BYTE*>(command.constData()), DWORD(command.size()));
}

// Success depends on the sending alone: a silent printer gives TRUE with replyLength 0, so callers
// must check the count.
BOOL CsComAm::SendCommandReadReply(const BYTE* bytes, DWORD length, BYTE* reply, DWORD capacity, DWORD& replyLength)
{
    replyLength = 0;
    if (!bytes || !length || !reply || !capacity || !d->line.IsOpen())
        return FALSE;
    d->line.FlushInput();
    if (!d->Send(bytes, length))
        return FALSE;
    replyLength = DWORD(d->ReadSome(reply, capacity));
    return TRUE;
}

BOOL CsComAm::NewSendCommandToCom(const CString& key, BYTE* reply, DWORD capacity, DWORD& replyLength)
{
    replyLength = 0;
    if (!NewSendCommandToCom(key))
        return FALSE;
    // Without room for a reply, the call amounts to a plain send and succeeds.
    if (!reply || !capacity)
        return TRUE;
    replyLength = DWORD(d->ReadSome(reply, capacity));
    // Here silence is a failure, unlike in SendCommandReadReply.
    return replyLength ? TRUE : FALSE;
}

// Sends the feeds in one write and leaves unread input in place. A count of zero or less succeeds
// without touching the port.
BOOL CsComAm::NLfOutput(int count)
{
    if (count <= 0)
        return TRUE;
    const QByteArray feeds(count, char(protocol::kLineFeed));
    return d->Send(reinterpret_cast<const BYTE*>(feeds.constData()), size_t(count)) ? TRUE : FALSE;
}

ports::OpenFailure CsComAm::LastOpenFailure() const
{
    return d->openFailure;
}

bool CsComAm::IsPortInUse() const
{
    return d->inUse;
}

// A lost line still holds its descriptor until it is closed, so both conditions are needed to call
// the port usable.
bool CsComAm::IsOpen() const
{
    return d->line.IsOpen() && !d->line.IsLost();
}

CString CsComAm::GetPortName() const
{
    std::lock_guard lock(d->configMutex);
    return d->portName;
}

CString CsComAm::GetDevicePath() const
{
    return d->device;
}

// The event is handed to the line, whose waits watch it; Send then uses the line's Cancelled() to
// tell a cancel from a failed device.
void CsComAm::SetCancelEvent(std::shared_ptr<CEvent> cancel)
{
    d->line.SetCancel(std::move(cancel));
}
