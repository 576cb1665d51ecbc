// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "libs/buffer/BufferUC.h"
#include "libs/ports/ParallelPort.h"
#include "transmission/FamilyProtocol.h"

#include <vector>

// The memory-write family on the parallel port: one-way, so the blocks go out in address order
// into the fixed logo area, with nothing to answer them.

namespace {

constexpr DWORD kLptLogoStart = 0xC000;
constexpr DWORD kLptLogoEnd = 0xCFFF;
// The printer prepares its memory after the write command before it takes blocks.
constexpr DWORD kWriteCommandPauseMs = 1000;
constexpr int kLptSlice = 20;

} // namespace

int CLogoSender::SendGlantoLogoLpt()
{
    if (!m_link.m_pParallelPrn)
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 1);
    CBufferUC data;
    if (!BuildLogoData(FALSE, data))
        return 0;
    // The area is fixed: a logo larger than it would arrive cut short, and the printer cannot say so.
    const DWORD area = kLptLogoEnd - kLptLogoStart + 1;
    if (data.GetSize() > area)
        return Fail(CString::Formatted("[CEmblazerView::SendGlantoLogoLpt()] The logo of %d bytes does not fit the "
                                       "printer's logo area of %d bytes",
                                       int(data.GetSize()), int(area)));
    DWORD starts[10] = {kLptLogoStart};
    DWORD ends[10] = {kLptLogoEnd};
    const int result = SendDataToGlantoLpt(data, starts, ends);
    m_bSkipRamFlashCmd = FALSE;
    m_bPrinterLogoCurrent = FALSE;
    return result;
}

int CLogoSender::SendDataToGlantoLpt(CBufferUC& data, const DWORD* starts, const DWORD* ends)
{
    BeginBlockSend(starts, ends);
    const DWORD start = starts[0];
    const DWORD end = ends[0];
    // Byte k for address start + k; the area past the logo is sent blank.
    std::vector<BYTE> bytes(end >= start ? size_t(end - start) + 1 : 0, 0);
    bytes.resize((bytes.size() + family::kBlockSize - 1) / family::kBlockSize * family::kBlockSize, 0);
    std::copy(data.GetpBuf(), data.GetpBuf() + std::min<size_t>(data.GetSize(), bytes.size()), bytes.begin());

    const std::array<BYTE, 8> command = family::MemoryCommand(start, end, false);
    if (!m_link.m_pParallelPrn || !m_link.m_pParallelPrn->SendCommandToComm(command.data(), DWORD(command.size())))
        return ReportBlockOutcome(int(family::Outcome::SendFailed), "SendDataToGlantoLpt()");
    // A closing view cuts the pause short; the next send then fails on the same event.
    if (m_job.m_hCloseEvent)
        m_job.m_hCloseEvent->Wait(kWriteCommandPauseMs);
    else
        MySleep(kWriteCommandPauseMs);
    for (DWORD a = start; a < end; a += family::kBlockSize)
    {
        const std::array<BYTE, family::kBlockSize + 1> block = family::Block(bytes.data() + (a - start));
        if (!m_link.m_pParallelPrn->SendPacketToCommSize(block.data(), DWORD(block.size()), kLptSlice))
            return ReportBlockOutcome(int(family::Outcome::SendFailed), "SendDataToGlantoLpt()");
        PostMessage(WM_PROGRESS_STEP, 0, 0);
    }
    return ReportBlockOutcome(int(family::Outcome::Done), "SendDataToGlantoLpt()");
}
