// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/ports/PortReplies.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

// The USB route. The link stays open across jobs: only an offline or foreign printer closes it,
// and a job without an object or a chosen printer opens it again.

int CLogoSender::UsbRoute(int bTest)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    // A network link left from a NETn port is no USB printer's object.
    if (!m_link.HoldsUsbLink())
    {
        const int messages = m_job.m_nJobMessages;
        if (!m_link.OpenUsbLink())
        {
            m_link.CloseUsbLink();
            // Without a box of its own the link was refused by the user (notice or printer choice).
            if (m_job.m_nJobMessages == messages)
                CancelByUser("[CEmblazerView::OpenUsbLink()] Printer choice cancelled by user");
            return 0;
        }
    }
    // The object outlives jobs: it wakes on this job's close event from now on.
    m_link.m_pUsbPrn->SetCancelEvent(m_job.m_hCloseEvent);
    if (!m_link.CheckUsbPrinter())
        return 0;
    return UsbTransfer(bTest, "a USB port");
}

int CLogoSender::NetRoute(int bTest)
{
    if (!Printer())
        return 0;
    if (!m_link.HoldsNetLink(LinkPort()))
    {
        const int messages = m_job.m_nJobMessages;
        if (!m_link.OpenNetLink())
        {
            if (m_job.m_nJobMessages == messages && !ViewClosing())
                CancelByUser("[CEmblazerView::OpenNetLink()] Printer initialisation cancelled by user");
            return 0;
        }
    }
    // The link outlives jobs: it wakes on this job's close event from now on.
    m_link.m_pUsbPrn->SetCancelEvent(m_job.m_hCloseEvent);
    if (!m_link.CheckNetPrinter())
        return 0;
    return UsbTransfer(bTest, "a network port");
}

int CLogoSender::UsbTransfer(int bTest, const char* road)
{
    CJobPrinter* doc = Printer();
    if (IsGenericForm())
        return GenericJob(UsbGenericLine());
    const CString& model = doc->m_strModel;
    // Nothing goes to such a printer: the job is no success.
    if (!models::IsUsbModel(model))
        return Fail("[CEmblazerView::TestOrProgRamLogo()] The printer " + model + " takes no logo on " + road + ": nothing sent");
    // A cancel that came after the transfer's last check still stops the job before its command.
    if (!SendDataToGenericUsb() || ViewClosing() || JobCancelled())
    {
        if (JobCancelled() && !ViewClosing())
            LogStopped(DWORD(-1));
        return 0;
    }
    if (!bTest && models::IsBitmapFileModel(model))
        return 1; // the numbered transfer stored the logo
    const int messages = m_job.m_nJobMessages;
    const int done = bTest ? PrintRamLogoUsb() : ProgRamLogoToFlashUsb();
    return done ? 1 : CommandFailed(messages);
}

int CLogoSender::SendDataToGenericUsb()
{
    CJobPrinter* doc = Printer();
    if (!doc || !m_link.m_pUsbPrn)
        return 0;
    const CString& model = doc->m_strModel;
    return SendGenericData(models::IsUsbNumberedCommandModel(model), models::IsUsbRamFlashModel(model),
                           [this](BYTE* p, DWORD n) { return CommandToSendLogoUsb(p, n); });
}

BYTE* CLogoSender::CommandToSendLogoUsb(BYTE* p, DWORD n)
{
    DWORD written = 0;
    if (!m_link.m_pUsbPrn || m_link.m_pUsbPrn->UsbWrite(p, n, written) != n || written != n)
        return nullptr;
    return p + n;
}
