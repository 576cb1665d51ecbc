// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "document/EmblazerDoc.h"
#include "libs/ports/ParallelPort.h"
#include "transmission/ModelSets.h"
#include "transmission/TransferPackets.h"

// The parallel route: one-way, so nothing is asked of the printer; the logo goes out and the store
// or print command follows.

int CLogoSender::SendDataToParallel()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pParallelPrn || !doc)
        return 0;
    if (!m_link.OpenLptLink())
    {
        const CString why = m_link.ParallelNotOpened(LinkPort());
        m_link.CloseLptLink();
        m_link.ReleaseParallelPrn();
        return ViewClosing() || JobCancelled() ? 0 : Fail("[CEmblazerView::SendDataToParallel()] " + why);
    }
    if (IsGenericForm())
    {
        const int result = GenericJob(LptGenericLine());
        m_link.CloseLptLink();
        return result;
    }
    if (doc->m_strModel == "FIVA")
    {
        // The memory write stores the logo itself: no store or print command follows.
        const int result = SendGlantoLogoLpt();
        m_link.CloseLptLink();
        return result;
    }
    // A cancel that came after the transfer's last check still stops the job before its command.
    if (!SendDataToLptPort() || ViewClosing() || JobCancelled())
    {
        if (JobCancelled() && !ViewClosing())
            LogStopped(DWORD(-1));
        m_link.CloseLptLink();
        return 0;
    }
    const int messages = m_job.m_nJobMessages;
    const int done = m_bProgramMode ? ProgRamLogoToFlashLpt() : PrintRamLogoLpt();
    m_link.CloseLptLink();
    return done ? 1 : CommandFailed(messages);
}

int CLogoSender::SendDataToLptPort()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pParallelPrn || !doc)
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 1);
    const BOOL packets22 = models::IsLpt22ByteModel(doc->m_strModel);
    CBufferUC data;
    if (!BuildTransferData(packets22, FALSE, data, "SendDataToLptPort()"))
        return 0;

    TransferPackets how;
    how.method = "SendDataToLptPort()";
    how.size = packets22 ? 22 : 1;
    how.countInBeginLine = true;
    how.send = [this](BYTE* p, DWORD n) { return CommandToSendLogoLpt(p, n); };
    if (!SendInPackets(data, how))
        return 0;
    // The transfer ends here without raising the job's cancel: that would stop the store or print
    // that follows and warn the user about a transfer that went well.
    Log("[CEmblazerView::SendDataToLptPort()] Stop Send Data Thread");
    Log("[CEmblazerView::SendDataToLptPort()] Delete Send Data Thread");
    PostMessage(WM_PROGRESS_CLOSE, 0, 0);
    m_bSkipRamFlashCmd = FALSE;
    return 1;
}

BYTE* CLogoSender::CommandToSendLogoLpt(BYTE* p, DWORD n)
{
    if (!m_link.m_pParallelPrn || !m_link.m_pParallelPrn->SendPacketToComm(p, n))
        return nullptr;
    return p + n;
}
