// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/buffer/BufferUC.h"
#include "libs/ports/SerialPort.h"
#include "resources/StringTable.h"
#include "transmission/FamilyProtocol.h"

#include <utility>
#include <vector>

// The firmware families on the serial port, inside the link that the serial route has opened and
// closes afterwards.

namespace {

// Both users of this query, SendGlantoLogo() and LoadLogoByteByByte(), take a single byte as its
// answer.
constexpr BYTE kModelQuery[] = {0x1D, 0x49, 0x31};
constexpr BYTE kByteLoadStart[] = {0x1B, 0xFF, 0x08};
constexpr DWORD kByteLoadStepBytes = 1024;
// The byte-by-byte load's printer writes its flash as it takes the bytes: each answer may wait on a
// flash write, so the load gives it this long instead of the port's usual reply time.
constexpr DWORD kByteLoadReplyMs = 5000;
constexpr DWORD kGlantoInfoStart = 0x8000;
constexpr DWORD kRv996InfoStart = 0x0480;

} // namespace

// Common opening of the serial sends: settles a pending feed, purges if asked and fills data
// through BuildLogoData(), whose result it returns. It also stands guard for its callers, which
// use m_pSerialPrn without a check of their own once this returned nonzero.
int CLogoSender::FamilyStart(BOOL purge, CBufferUC& data)
{
    if (!m_link.m_pSerialPrn)
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 1);
    if (m_link.m_bCutBeforeSend)
    {
        // Consumed whether or not the printer takes the feed.
        m_link.m_bCutBeforeSend = FALSE;
        if (!m_link.m_pSerialPrn->NLfOutput(6))
            return Fail("[CEmblazerView::FamilyStart()] The printer did not take the feed before the transfer");
    }
    // The byte-by-byte load is the one that asks for the purge: its answers are single bytes, so a
    // byte left over in the port would be taken for the next answer.
    if (purge)
        m_link.m_pSerialPrn->PurgeComm();
    m_link.m_bCutBeforeSend = FALSE;
    return BuildLogoData(FALSE, data);
}

int CLogoSender::SendGlantoLogo()
{
    CBufferUC data;
    if (!FamilyStart(FALSE, data))
        return 0;
    // Both arrays must start zeroed: ReadLogoArea() fills entry 0 alone, and BeginBlockSend()
    // stops counting at the first zero start.
    DWORD starts[10] = {};
    DWORD ends[10] = {};
    if (!ReadLogoArea(kGlantoInfoStart, kGlantoInfoStart + family::kInfoBlockSize - 1, data.GetSize(), starts, ends))
        return 0;
    // The model byte chooses how the blocks go out.
    BYTE reply[family::kInfoBlockSize + 1] = {};
    DWORD length = 1;
    DWORD value = 0;
    if (!m_link.m_pSerialPrn->SendCommandToComm(kModelQuery, DWORD(sizeof kModelQuery), reply, length, value))
        return Fail("[CEmblazerView::SendGlantoLogo()] The printer did not answer the model query");
    // Both branches run the same transfer through SendBlocksSerial(); the model changes only the
    // port call that carries each block.
    const int result = family::IsPackModel(reply[0]) ? SendDataToGlantoPack(data, starts, ends)
                                                     : SendDataToGlanto(data, starts, ends);
    if (result)
        m_bPrinterLogoCurrent = TRUE;
    return result;
}

// Differs from SendGlantoLogo() in the address of the information block and in asking for no
// model: the blocks go out in the plain form.
int CLogoSender::SendRv996Logo()
{
    CBufferUC data;
    if (!FamilyStart(FALSE, data))
        return 0;
    DWORD starts[10] = {};
    DWORD ends[10] = {};
    if (!ReadLogoArea(kRv996InfoStart, kRv996InfoStart + family::kInfoBlockSize - 1, data.GetSize(), starts, ends))
        return 0;
    const int result = SendDataToGlanto(data, starts, ends);
    if (result)
        m_bPrinterLogoCurrent = TRUE;
    return result;
}

// No information block is read on this route, so there are no area bounds to pass on. The result
// is that of ProgRamLogoToFlash() once all bytes are acknowledged.
int CLogoSender::SendRv29Logo()
{
    CBufferUC data;
    if (!FamilyStart(TRUE, data))
        return 0;
    const int result = LoadLogoByteByByte(data, data.GetSize(), 0);
    if (result)
        m_bPrinterLogoCurrent = TRUE;
    return result;
}

// Asks the printer for its information block and takes the logo area from it. infoEnd is
// inclusive, hence the "- 1" in the callers. Returns 1 with starts[0] and ends[0] set; on each
// failure the user or the log is told and both arrays stay as they were.
int CLogoSender::ReadLogoArea(DWORD infoStart, DWORD infoEnd, DWORD dataSize, DWORD* starts, DWORD* ends)
{
    const std::array<BYTE, 8> command = family::MemoryCommand(infoStart, infoEnd, true);
    // One byte longer than the block, because the status byte comes first; the block itself is
    // parsed from reply + 1.
    BYTE reply[family::kInfoBlockSize + 1] = {};
    bool answered = false;
    // A missing answer and a status other than kAccepted both use up one of the three attempts.
    // The reply length is set anew inside the loop, so each attempt offers the full room.
    for (int attempt = 0; attempt < 3 && !answered; ++attempt)
    {
        DWORD length = sizeof reply;
        DWORD value = 0;
        answered = m_link.m_pSerialPrn->SendCommandToComm(command.data(), DWORD(command.size()), reply, length, value)
            && reply[0] == family::kAccepted;
    }
    if (!answered)
    {
        BoxOwned(LoadStringResource(ids::IDS_FAMILY_NO_INFO), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return 0;
    }
    const family::LogoArea area = family::ParseInfoBlock(reply + 1, family::kInfoBlockSize);
    // Held in a local because the messages below read it through constData(), which is valid only
    // while the array lives.
    const QByteArray range = QString::asprintf("0x%04X to 0x%04X", unsigned(area.start), unsigned(area.end)).toLatin1();
    switch (family::CheckArea(area, dataSize))
    {
    case family::AreaFault::NoTag:
        return Fail("[CEmblazerView::ReadLogoArea()] The printer's information block names no logo area (\"LOGOS:\")");
    case family::AreaFault::Reversed:
        return Fail(CString("[CEmblazerView::ReadLogoArea()] The printer's logo area ends before it starts: ")
                    + CString(range.constData()));
    case family::AreaFault::TooSmall:
        return Fail(CString::Formatted("[CEmblazerView::ReadLogoArea()] The printer's logo area %s cannot hold the "
                                       "logo of %d bytes",
                                       range.constData(), int(dataSize)));
    case family::AreaFault::None:
        break;
    }
    starts[0] = area.start;
    ends[0] = area.end;
    return 1;
}

int CLogoSender::SendDataToGlanto(CBufferUC& data, const DWORD* starts, const DWORD* ends)
{
    return SendBlocksSerial(data, starts, ends, false);
}

int CLogoSender::SendDataToGlantoPack(CBufferUC& data, const DWORD* starts, const DWORD* ends)
{
    return SendBlocksSerial(data, starts, ends, true);
}

// Opens the progress for the serial and the parallel route alike, so the log names
// SendDataToGlanto() for both. Whoever calls this must end in ReportBlockOutcome(), which closes
// the progress again.
void CLogoSender::BeginBlockSend(const DWORD* starts, const DWORD* ends)
{
    DWORD total = 0;
    // The ends are inclusive: 0xC000 to 0xCFFF counts 0x0FFF + 1 = 4096 bytes. A start of 0 ends
    // the list, so an area at address 0 would not be counted.
    for (int i = 0; i < 10 && starts[i] != 0; ++i)
        total += ends[i] - starts[i] + 1;
    PostMessage(WM_PROGRESS_OPEN, 0, LPARAM(total / family::kBlockSize));
    Log("--- [CEmblazerView::SendDataToGlanto()] Log file for send data operation is initialized ---");
    Log("[CEmblazerView::SendDataToGlanto()] Begin send logo to printer");
}

// Supplies the port calls and leaves the course of the transfer to RunBlockTransfer(). Just the
// first area is sent, whatever the arrays hold beyond it.
int CLogoSender::SendBlocksSerial(CBufferUC& data, const DWORD* starts, const DWORD* ends, bool pack)
{
    BeginBlockSend(starts, ends);
    // Tested after the progress is opened, so this exit too must go through ReportBlockOutcome()
    // to close it.
    if (!m_link.m_pSerialPrn)
        return ReportBlockOutcome(int(family::Outcome::SendFailed), "SendDataToGlanto()");

    const std::vector<BYTE> bytes = family::PadToBlocks(data.GetpBuf(), data.GetSize());
    family::BlockPort port;
    // The return value tells only whether the exchange took place. What the printer answered is
    // left in reply, which must have room for three bytes, and is judged by RunBlockTransfer().
    port.sendWrite = [this](const BYTE* command, DWORD length, BYTE* reply) {
        DWORD replyLength = 3;
        DWORD value = 0;
        return m_link.m_pSerialPrn->SendCommandToComm(command, length, reply, replyLength, value) != FALSE;
    };
    port.sendBlock = [this, pack](const BYTE* block, DWORD length, BYTE* reply) {
        DWORD replyLength = 3;
        DWORD value = 0;
        if (pack)
            return m_link.m_pSerialPrn->SendCommandToCommPack(block, length, length, reply, replyLength, value) != FALSE;
        return m_link.m_pSerialPrn->SendCommandToComm(block, length, reply, replyLength, value) != FALSE;
    };
    port.step = [this] { PostMessage(WM_PROGRESS_STEP, 0, 0); };
    const family::BlockResult result = family::RunBlockTransfer(bytes, starts[0], ends[0], port);
    // The user sees the same communication error for this outcome and the two below; the details
    // that tell them apart exist only in these log lines. The range ends at the last logo byte:
    // 0x200 bytes from 0xC000 end at 0xC1FF.
    if (result.outcome == family::Outcome::BadAddress)
        Log(CString::Formatted("[CEmblazerView::SendDataToGlanto()] The printer asked for address 0x%04X, outside the "
                               "logo data at 0x%04X to 0x%04X",
                               unsigned(result.next), unsigned(starts[0]), unsigned(starts[0] + data.GetSize() - 1)));
    // A block count of 0 means that the refusal met the write command, before a block had gone
    // out.
    if (result.outcome == family::Outcome::Refused)
        Log(CString::Formatted("[CEmblazerView::SendDataToGlanto()] The printer answered 0x%02X %s: no answer of "
                               "the transfer",
                               unsigned(result.status), result.blocks ? "to a block" : "to the write command"));
    if (result.outcome == family::Outcome::NoEnd)
        Log(CString::Formatted("[CEmblazerView::SendDataToGlanto()] The printer did not end the transfer after %d "
                               "blocks",
                               int(result.blocks)));
    return ReportBlockOutcome(int(result.outcome), "SendDataToGlanto()");
}

// Common end of the serial and parallel block transfers: posts the close of the progress once on
// every path and returns 1 for Done alone. method goes into the log line as it is, so it carries
// its own "()".
int CLogoSender::ReportBlockOutcome(int outcome, const CString& method)
{
    switch (family::Outcome(outcome))
    {
    case family::Outcome::Done:
        Log("[CEmblazerView::" + method + "] Logo successfully sent");
        PostMessage(WM_PROGRESS_CLOSE, 0, 0);
        BoxOwned(LoadStringResource(ids::IDS_LOGO_PROGRAMMED), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
                 MB_OK | MB_ICONINFORMATION);
        return 1;
    case family::Outcome::SeriousError:
        BoxOwned(LoadStringResource(ids::IDS_FAMILY_SERIOUS), LoadStringResource(ids::IDS_FAMILY_SERIOUS_CAPTION),
                 MB_OK | MB_ICONWARNING);
        break;
    case family::Outcome::ChecksumErrors:
        ShowChecksumError();
        break;
    // There is no default: an outcome without a case would close the progress and return 0 without
    // a box.
    case family::Outcome::SendFailed:
    case family::Outcome::BadAddress:
    case family::Outcome::NoEnd:
    case family::Outcome::Refused:
        ShowCommunicationError();
        break;
    }
    PostMessage(WM_PROGRESS_CLOSE, 0, 0);
    return 0;
}

void CLogoSender::ShowCommunicationError()
{
    BoxOwned(LoadStringResource(ids::IDS_FAMILY_COMM_ERROR), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONWARNING);
}

// Serves the block transfer's checksum outcome and also a start or byte that the byte-by-byte load
// finds rejected.
void CLogoSender::ShowChecksumError()
{
    BoxOwned(LoadStringResource(ids::IDS_FAMILY_REPEAT), LoadStringResource(ids::IDS_FAMILY_CHECKSUM_CAPTION),
             MB_OK | MB_ICONWARNING);
}

// Sends the start command, then the logo and its trailer one byte at a time, each waiting for
// kAccepted before the next goes out. The last parameter is ignored.
int CLogoSender::LoadLogoByteByByte(CBufferUC& data, DWORD length, int)
{
    if (!m_link.m_pSerialPrn)
        return 0;
    // Keeps the loop below from reading past the buffer when the caller names a greater length.
    length = std::min(length, data.GetSize());
    if (!m_link.m_pSerialPrn->SendCommandToComm(kModelQuery, DWORD(sizeof kModelQuery)))
        return Fail("[CEmblazerView::LoadLogoByteByByte()] The model query could not be sent");
    // Up to here a failure returns through Fail() directly, as no progress is open yet; after
    // WM_PROGRESS_OPEN the exits use broken or rejected, which close it.
    BYTE model = 0;
    DWORD count = 1;
    DWORD got = 0;
    DWORD missing = 0;
    if (!m_link.m_pSerialPrn->WaitTimeoutReadNBytes(&model, count, got, missing))
        return Fail("[CEmblazerView::LoadLogoByteByByte()] The printer did not answer the model query");
    // The number of zero bytes that must follow the logo depends on the model, so the query has to
    // come before the load.
    const DWORD trailer = family::ByteLoadTrailer(model);

    PostMessage(WM_PROGRESS_OPEN, 0, 4);
    // The port's own reply time comes back however the load ends, and before the store's wait.
    struct ReplyTime {
        CCsGenericPrn* port;
        _CalcTimeout saved;
        bool changed = false;
        void Restore()
        {
            // The flag is cleared as it is read, so the destructor does nothing after an explicit
            // Restore(), and nothing is written back if the longer time was never set.
            if (std::exchange(changed, false))
                port->SetNewTimeoutSystem(saved);
        }
        ~ReplyTime() { Restore(); }
    } replyTime{m_link.m_pSerialPrn, {}};
    // The time is only ever raised: 2000 ms becomes 5000, while 8000 stays. If the current setting
    // cannot be read or changed, the load goes on with the port's own time.
    if (m_link.m_pSerialPrn->GetCurrentTimeoutSystem(replyTime.saved)
        && replyTime.saved.dwReplyTimeout < kByteLoadReplyMs)
    {
        // Starts from a copy of the saved setting, so that its other fields keep their values.
        _CalcTimeout longer = replyTime.saved;
        longer.dwReplyTimeout = kByteLoadReplyMs;
        replyTime.changed = m_link.m_pSerialPrn->SetNewTimeoutSystem(longer) != FALSE;
    }
    auto broken = [this](const CString& line) {
        PostMessage(WM_PROGRESS_CLOSE, 0, 0);
        return Fail("[CEmblazerView::LoadLogoByteByByte()] " + line);
    };
    auto rejected = [this] {
        ShowChecksumError();
        PostMessage(WM_PROGRESS_CLOSE, 0, 0);
        return 0;
    };
    if (!m_link.m_pSerialPrn->SendCommandToComm(kByteLoadStart, DWORD(sizeof kByteLoadStart)))
        return broken("The start of the load could not be sent");
    BYTE ack = 0;
    count = 1;
    if (!m_link.m_pSerialPrn->WaitTimeoutReadNBytes(&ack, count, got, missing))
        return broken("The printer did not answer the start of the load");
    if (ack != family::kAccepted)
        return rejected();

    const BYTE* bytes = data.GetpBuf();
    // With 1000 logo bytes and a trailer of 24, positions 0 to 999 would send the logo and 1000 to
    // 1023 zeros.
    for (DWORD position = 0; position < length + trailer; ++position)
    {
        const BYTE byte = position < length ? bytes[position] : 0;
        BYTE reply = 0;
        DWORD replyLength = 1;
        DWORD value = 0;
        if (!m_link.m_pSerialPrn->SendCommandToComm(&byte, 1, &reply, replyLength, value))
            return broken(CString::Formatted("The printer did not acknowledge byte %d", int(position)));
        if (reply != family::kAccepted)
            return rejected();
        // Position 0 is left out because it also divides evenly; a load of 3000 bytes steps at
        // 1024 and 2048.
        if (position > 0 && position % kByteLoadStepBytes == 0)
            PostMessage(WM_PROGRESS_STEP, 0, 0);
    }
    PostMessage(WM_PROGRESS_CLOSE, 0, 0);
    // The destructor would be too late here: it runs after the call in the return statement has
    // finished, so the store would still wait under the longer time.
    replyTime.Restore();
    // The printer stored the logo as it took it: the store only waits for its reset and reports.
    m_bSkipRamFlashCmd = TRUE;
    return ProgRamLogoToFlash();
}
