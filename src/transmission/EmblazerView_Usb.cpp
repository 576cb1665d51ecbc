#include "editor/EmblazerView.h"

#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/ports/PortReplies.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

// The USB route. The link stays open across jobs: only an offline or foreign printer closes it,
// and a job without an object or a chosen printer opens it again.

int CEmblazerView::UsbRoute(int bTest)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return 0;
    if (!m_pUsbPrn || m_strUsbPrinter.IsEmpty())
    {
        const int messages = m_nJobMessages;
        if (!OpenUsbLink())
        {
            CloseUsbLink();
            // Without a box of its own the link was refused by the user (notice or printer choice).
            if (m_nJobMessages == messages)
                CancelByUser("[CEmblazerView::OpenUsbLink()] Printer choice cancelled by user");
            return 0;
        }
    }
    // The object outlives jobs: it wakes on this job's close event from now on.
    m_pUsbPrn->SetCancelEvent(m_hCloseEvent);
    if (!CheckUsbPrinter())
        return 0;

    const CString& model = doc->m_strModel;
    // Nothing goes to such a printer: the job is no success.
    if (!models::IsUsbModel(model))
        return Fail("[CEmblazerView::TestOrProgRamLogo()] The printer " + model + " takes no logo on a USB port: nothing sent");
    // A cancel that came after the transfer's last check still stops the job before its command.
    if (!SendDataToGenericUsb() || ViewClosing() || JobCancelled())
    {
        if (JobCancelled() && !ViewClosing())
            LogStopped(DWORD(-1));
        return 0;
    }
    if (!bTest && models::IsBitmapFileModel(model))
        return 1; // the numbered transfer stored the logo
    const int messages = m_nJobMessages;
    const int done = bTest ? PrintRamLogoUsb() : ProgRamLogoToFlashUsb();
    return done ? 1 : CommandFailed(messages);
}

BYTE CEmblazerView::ReadUsbPrinterCode()
{
    if (!m_pUsbPrn)
        return 0;
    const BYTE code = m_pUsbPrn->GetPrinterGSI();
    // A printer that answers 0x5F may be one of two: its second code tells.
    if (code != 0x5F)
        return code;
    BOOL answered = FALSE;
    const BYTE second = m_pUsbPrn->GetPrinterGSI5(answered);
    return replies::UsbModelCode(code, answered != FALSE, second);
}

int CEmblazerView::CheckUsbPrinter()
{
    CEmblazerDoc* doc = GetDocument();
    const CString error = LoadStringResource(ids::IDS_ERROR);
    // On the user-interface thread the queries are held work, so the windows keep painting; the
    // boxes are shown outside it.
    BOOL ready = FALSE;
    BYTE code = 0;
    ports::OpenFailure failure;
    Ui().HoldWhile([&] {
        if (m_pUsbPrn && !m_pUsbPrn->IsBound())
            failure = m_pUsbPrn->LastOpenFailure();
        ready = m_pUsbPrn && IsWindowsPrinterReady(m_strUsbPrinter);
        if (ready)
            code = ReadUsbPrinterCode();
    });
    // A printer the user may not open, or that another program holds, is no offline printer: the
    // box says why and what to do.
    const CString refused = UsbNotOpened(failure);
    if (TellPortRefused(refused, failure))
    {
        Fail("[CEmblazerView::CheckUsbPrinter()] " + refused);
        CloseUsbLink();
        return 0;
    }
    if (!doc || !ready)
    {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_OFFLINE), error, MB_OK | MB_ICONSTOP);
        CloseUsbLink();
        return 0;
    }
    if (code != doc->m_bGSImodel)
    {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_MISMATCH), error, MB_OK | MB_ICONSTOP);
        CloseUsbLink();
        return 0;
    }
    return 1;
}

CString CEmblazerView::UsbNotOpened(const ports::OpenFailure& failure) const
{
    return "The USB printer " + m_strUsbPrinter + " could not be opened: "
        + WhyNotOpened(failure, "a USB printer (a character device)", ports::kPrinterGroup);
}

int CEmblazerView::SendDataToGenericUsb()
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc || !m_pUsbPrn)
        return 0;
    const CString& model = doc->m_strModel;
    return SendGenericData(models::IsUsbNumberedCommandModel(model), models::IsUsbRamFlashModel(model),
                           [this](BYTE* p, DWORD n) { return CommandToSendLogoUsb(p, n); });
}

BYTE* CEmblazerView::CommandToSendLogoUsb(BYTE* p, DWORD n)
{
    DWORD written = 0;
    if (!m_pUsbPrn || m_pUsbPrn->UsbWrite(p, n, written) != n || written != n)
        return nullptr;
    return p + n;
}
