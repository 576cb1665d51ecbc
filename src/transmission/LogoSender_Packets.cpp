// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "document/EmblazerDoc.h"
#include "transmission/SendHost.h"
#include "framework/GuiThread.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"
#include "transmission/TransferPackets.h"

#include <vector>

int CLogoSender::BuildTransferData(BOOL numberedCommand, BOOL bitmapForm, CBufferUC& data, const CString& method)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    CString command("CmdTxLogo");
    if (numberedCommand)
        command += char(48 + m_nLogoNumber);
    const CString missing = "[CEmblazerView::" + method + "] " + command + " is not in the printer configuration";
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetNumBytePrintersComando(command, length, extra) || length == 0)
        return Fail(missing);
    CBufferUC payload;
    if (!BuildLogoData(bitmapForm, payload))
        return 0;
    CBufferUC head(length, 0);
    DWORD configured = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(command, head.GetpBuf(), length, configured, extra))
        return Fail(missing);
    data = head + payload;
    return 1;
}

int CLogoSender::BuildLogoData(BOOL bitmapForm, CBufferUC& data)
{
    // The logo is read where it is painted and edited: on the user-interface thread. Its edit count
    // goes with it, so that the RAM-logo shortcut knows which logo the printer got.
    bool captured = false;
    return gui::Call(m_job.Token(), [&] {
        CEmblazerDoc* doc = GetDocument();
        if (!doc)
            return;
        m_nJobLogoEdits = doc->GetLogoEdits();
        data = Host().CaptureLogo(*doc, bitmapForm);
        captured = true;
    }) && captured ? 1 : 0;
}

int CLogoSender::SendInPackets(CBufferUC& data, const TransferPackets& how)
{
    const models::PacketPlan plan = models::PlanPacketsOfSize(data.GetSize(), how.size);
    const CString prefix = "[CEmblazerView::" + how.method + "] ";
    PostMessage(WM_PROGRESS_OPEN, 0, LPARAM(plan.Steps()));
    Log("--- " + prefix + "Log file for send data operation is initialized ---");
    if (how.countInBeginLine)
        Log(CString::Formatted("%sBegin send logo to printer (%d)", prefix.ToLatin1().constData(), int(plan.full)));
    else
        Log(prefix + "Begin send logo to printer");

    auto sendError = [this] {
        ShowSendError();
        PostMessage(WM_PROGRESS_CLOSE, 0, 0);
        return 0;
    };
    auto stopped = [&](DWORD i) {
        Log(prefix + CString::Formatted("Process send data stopped by user at: %d-esimo data packet", int(i)));
        PostMessage(WM_PROGRESS_CLOSE, 0, 0);
        return 0;
    };
    // A closing view cuts the packet in flight short: that is its stop, not a send error.
    auto closing = [this] { return m_job.m_hCloseEvent && m_job.m_hCloseEvent->IsSet(); };
    const QByteArray blockLine = (prefix + "Block data: %d succesfully send").ToLatin1();
    BYTE* p = data.GetpBuf();
    for (DWORD i = 0; i < plan.full; ++i)
    {
        if (JobCancelled())
            return stopped(i);
        p = how.send(p, plan.size);
        if (!p)
            return closing() ? stopped(i) : sendError();
        m_nJobBytesSent += plan.size;
        PostMessage(WM_PROGRESS_STEP, 0, 0);
        Log(CString::Formatted(blockLine.constData(), int(i)));
    }
    // The rest packet and the end of the transfer are boundaries too: a cancel there stops the job
    // before the printer is told what to do with the logo.
    if (plan.rest > 0)
    {
        if (JobCancelled())
            return stopped(plan.full);
        std::vector<BYTE> last(p, p + plan.rest);
        last.resize(plan.rest + how.fill, 0);
        if (!how.send(last.data(), DWORD(last.size())))
            return closing() ? stopped(plan.full) : sendError();
        m_nJobBytesSent += qint64(last.size());
    }
    if (JobCancelled())
        return stopped(plan.Steps());
    m_bJobDataSent = TRUE;
    return 1;
}

int CLogoSender::SendGenericData(BOOL numberedCommand, BOOL ramFlashModel, std::function<BYTE*(BYTE*, DWORD)> send)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    const CString model = doc->m_strModel;
    const BOOL bitmapFile = models::IsBitmapFileModel(model);
    CBufferUC data;
    if (!BuildTransferData(numberedCommand, bitmapFile, data, "SendDataToGeneric()"))
        return 0;
    TransferPackets how;
    how.method = "SendDataToGeneric()";
    how.size = models::PlanPackets(data.GetSize(), bitmapFile).size;
    how.fill = models::PaddingBytes(model);
    how.send = std::move(send);
    if (!SendInPackets(data, how))
        return 0;
    PostMessage(WM_PROGRESS_CLOSE, 0, 0);

    // What the printer now holds.
    if (ramFlashModel)
        m_bSkipRamFlashCmd = FALSE;
    else if (models::IsFlashDirectModel(model))
        m_bSkipRamFlashCmd = TRUE;
    else
    {
        m_bPrinterLogoCurrent = models::IsNoRamLogoModel(model) ? FALSE : TRUE;
        m_nPrinterLogoEdits = m_nJobLogoEdits;
    }
    // The numbered transfer of the bitmap-file models completes their job.
    if (bitmapFile)
        BoxOwned(LoadStringResource(ids::IDS_LOGO_PROGRAMMED), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
                 MB_OK | MB_ICONINFORMATION);
    return 1;
}
