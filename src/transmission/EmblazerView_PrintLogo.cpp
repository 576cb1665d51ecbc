#include "editor/EmblazerView.h"
#include "editor/ToolId.h"

#include "app/EmblazerApp.h"
#include "dialogs/ChooseLogoDlg.h"
#include "dialogs/SubLogosDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

#include <memory>

// Print Logo runs on the user-interface thread. Its port calls are held work (Ui().HoldWhile):
// the windows keep painting while the printer is talked to, and every call is bounded by the port
// library's time-outs. Boxes and dialogs are shown outside the held work.

namespace {

// The key of the whole logo n in its digit form: "CmdPrtLogo" and the character 48 + n.
CString DigitKey(BYTE n)
{
    return CString("CmdPrtLogo") + char(48 + n);
}

} // namespace

void CEmblazerView::RegisterPrintLogoHandlers()
{
    OnCommand(cmd::ID_PRINT_LOGO, [this] { OnPrintLogo(); });
}

void CEmblazerView::OnPrintLogo()
{
    CEmblazerDoc* doc = GetDocument();
    ChangeTool(toolNone);
    // The job's port objects are the view's: never shared with a running job.
    if (!doc || m_bThreadRunning)
        return;
    DoPrintLogo();
}

int CEmblazerView::DoPrintLogo()
{
    CEmblazerDoc* doc = GetDocument();
    CChooseLogoDlg choose(this, int(doc->m_dwNLoghi));
    if (choose.DoModal() != IDOK || choose.m_nResult <= 0)
        return 0;
    m_nLogoNumber = BYTE(choose.m_nResult);
    if (IsFiscalModel())
    {
        CSubLogosDlg sub(this);
        if (sub.DoModal() != IDOK)
            return 0;
        m_nSubLogoBits = BYTE(sub.m_nResult);
    }
    m_strPrintFailure.Empty();
    TakeLinkTarget();
    const CString port = m_strLinkPort;
    int result = 0;
    if (port.Find(CString("COM")) >= 0)
        result = PrintLogoSerial();
    else if (port.Find(CString("LPT")) >= 0)
        result = PrintLogoParallel();
    else
        result = PrintLogoUsb();
    if (result)
        ShowStatusMessage(PrintedMessage());
    ReleaseLinkTarget();
    // A failure that showed nothing of its own is named once, in its log line's words.
    if (!result && !m_strPrintFailure.IsEmpty())
        BoxOwned("The logo was not printed.\n" + m_strPrintFailure, LoadStringResource(ids::IDS_ERROR),
                 MB_OK | MB_ICONSTOP);
    return result;
}

int CEmblazerView::PrintFailed(const CString& reason)
{
    Log("[CEmblazerView::DoPrintLogo()] " + reason);
    m_strPrintFailure = reason;
    return 0;
}

int CEmblazerView::ShowPrintInitNotice()
{
    // A JUV92 gets the device notice, as its open step shows it in a job.
    return RunInitNotice(m_bJuv92 != FALSE) == IDOK ? 1 : 0;
}

// Runs the port work held, with the initialisation notice already shown on this thread.
template <typename Work>
static int HeldPortWork(CEmblazerView* view, Work work)
{
    const BOOL showInit = view->m_bShowInitDialog;
    view->m_bShowInitDialog = FALSE;
    int result = 0;
    Ui().HoldWhile([&] { result = work(); });
    view->m_bShowInitDialog = showInit;
    return result;
}

// Serial

int CEmblazerView::PrintLogoSerial()
{
    CEmblazerDoc* doc = GetDocument();
    const CString model = doc->m_strModel;
    if (model == "JUV92")
        m_bJuv92 = TRUE;
    if (model == "PELTOGUX")
        m_bFlashAck = TRUE;
    if (!ShowPrintInitNotice())
        return 0;
    SetSerialPrn(new CCsGenericPrn);
    const int result = HeldPortWork(this, [this, doc] {
        auto close = [this](int why) {
            CloseSerialLink();
            return why;
        };
        if (!OpenSerialLink(&doc->m_cfgPrn) || !m_pSerialPrn)
            return close(PrintFailed(SerialNotOpened(m_strLinkPort)));
        if (m_bJuv92 && !PrepareJuv92Line(1))
            return close(PrintFailed("The JUV92 line could not be prepared"));
        // A printer that a job left at another speed does not answer at the opening speed: it is
        // looked for first, then asked again.
        if (!m_pSerialPrn->GetStatusPrinter(0)
            && (m_bJuv92 || !AutodetectJobSpeed() || !m_pSerialPrn->GetStatusPrinter(0)))
            return close(PrintFailed("The printer does not answer the status query"));
        if (!m_bJuv92 && !AutodetectJobSpeed())
        {
            if (CEmblazerApp* app = TheApp())
                app->GetLogFile().LogToFile("Autodetect BaudRate NOT passed");
            return close(PrintFailed("Autodetect BaudRate NOT passed"));
        }
        m_bCutBeforeSend = FALSE;
        int printed = 0;
        if (IsFiscalModel())
            printed = PrintSubLogos();
        else if (doc->m_nPrnLogoFlash)
            printed = PrintStoredLogo();
        else
            printed = PrintFlashLogo();
        return close(printed ? 1 : PrintFailed("The printer did not take the print command"));
    });
    ReleaseSerialPrn();
    return result;
}

int CEmblazerView::PrintStoredLogo()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pSerialPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || !m_pSerialPrn->SendCommandToComm(command, length) || !m_pSerialPrn->NLfOutput(6))
        return 0;
    const CString& model = doc->m_strModel;
    if (models::IsLongFeedModel(model) && !m_pSerialPrn->NLfOutput(12))
        return 0;
    if (!models::IsNoCutModel(model))
        return m_pSerialPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
    if (model == "FIVAUSB")
        return 1;
    return m_pSerialPrn->NLfOutput(24) ? 1 : 0;
}

int CEmblazerView::PrintSubLogos()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pSerialPrn || !doc)
        return 0;
    auto send = [&](const CString& key) {
        BYTE command[32] = {};
        DWORD length = 0;
        DWORD extra = 0;
        return doc->m_cfgPrn.GetCommandPrinters(key, command, length, extra)
            && m_pSerialPrn->SendCommandToComm(command, length);
    };
    if (m_nSubLogoBits == 0xFF)
    {
        if (!send(CString::Formatted("CmdPrtLogo%02d", int(m_nLogoNumber))))
            return 0;
    }
    else
    {
        for (int k = 1; k <= 4; ++k)
            if ((m_nSubLogoBits & (1 << (k - 1))) && !send(CString::Formatted("CmdPrtLogo%02d%02d", int(m_nLogoNumber), k)))
                return 0;
    }
    return m_pSerialPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

// Parallel

int CEmblazerView::PrintLogoParallel()
{
    CEmblazerDoc* doc = GetDocument();
    if (!ShowPrintInitNotice())
        return 0;
    const CString port = m_strLinkPort;
    m_pParallelPrn = new CPvPComAm(port, 15, 30);
    auto close = [this](int why) {
        Ui().HoldWhile([this] { CloseLptLink(); });
        ReleaseParallelPrn();
        return why;
    };
    if (!HeldPortWork(this, [this] { return OpenLptLink(); }))
        return close(PrintFailed(ParallelNotOpened(port)));
    if (models::IsSelectLineWarningModel(doc->m_strModel))
        BoxOwned(LoadStringResource(ids::IDS_SELECT_LINE), LoadStringResource(ids::IDS_APP_TITLE),
                 MB_OK | MB_ICONEXCLAMATION);
    int printed = 0;
    Ui().HoldWhile([&] { printed = doc->m_nPrnLogoFlash ? PrintStoredLogoLpt() : PrintFlashLogoLpt(); });
    return close(printed ? 1 : PrintFailed("The printer did not take the print command"));
}

int CEmblazerView::PrintStoredLogoLpt()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pParallelPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || !m_pParallelPrn->SendCommandToComm(command, length) || !m_pParallelPrn->NLfOutput(6))
        return 0;
    return m_pParallelPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

// USB: the link stays open after the command.

int CEmblazerView::PrintLogoUsb()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pUsbPrn || m_strUsbPrinter.IsEmpty())
    {
        if (!OpenUsbLink())
        {
            CloseUsbLink();
            return 0;
        }
    }
    if (!CheckUsbPrinter())
        return 0;
    if (!models::IsUsbModel(doc->m_strModel))
        return PrintFailed("The printer " + doc->m_strModel + " prints no stored logo on a USB port: nothing sent");
    int printed = 0;
    Ui().HoldWhile([&] { printed = PrintStoredLogoUsb(); });
    return printed ? 1 : PrintFailed("The printer did not take the print command");
}

int CEmblazerView::PrintStoredLogoUsb()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pUsbPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    DWORD written = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || m_pUsbPrn->UsbWrite(command, length, written) != length || !m_pUsbPrn->NLfOutput(6))
        return 0;
    if (models::IsNoCutModel(doc->m_strModel))
        return 1;
    BYTE cut[12] = {};
    if (!doc->m_cfgPrn.GetCommandPrinters("Ctotcut", cut, length, extra))
        return 0;
    // A cut that did not go out leaves the ticket uncut, not unprinted.
    m_pUsbPrn->UsbWrite(cut, length, written);
    return 1;
}
