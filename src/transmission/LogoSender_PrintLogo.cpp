// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "dialogs/ChooseLogoDlg.h"
#include "dialogs/SubLogosDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/ports/NetAddress.h"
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
    // 48 is the code of '0', so logo 3 gives "CmdPrtLogo3". From 10 on the character is no digit
    // any more: 10 gives "CmdPrtLogo:", and the printer file must spell its key that way.
    return CString("CmdPrtLogo") + char(48 + n);
}

} // namespace

// DoPrintLogo uses the document without testing it, so the test has to be made here. Pending edits
// are committed first, even when nothing is printed afterwards.
void CLogoSender::OnPrintLogo()
{
    CEmblazerDoc* doc = GetDocument();
    Host().CommitEdits();
    // The job's port objects are the view's: never shared with a running job.
    if (!doc || m_job.m_bThreadRunning)
        return;
    DoPrintLogo();
}

// Asks which logo to print, picks the route from the port text and returns 1 when the print
// command went out. A cancelled dialog returns before the link target is taken, so there is
// nothing to undo. A port that is neither network, COM nor LPT goes to USB.
int CLogoSender::DoPrintLogo()
{
    CEmblazerDoc* doc = GetDocument();
    CChooseLogoDlg choose(Window(), int(doc->m_dwNLoghi));
    if (choose.DoModal() != IDOK || choose.m_nResult <= 0)
        return 0;
    // The routes read the choice from this member instead of taking it as an argument.
    m_nLogoNumber = BYTE(choose.m_nResult);
    if (m_link.IsFiscalModel())
    {
        CSubLogosDlg sub(Window());
        if (sub.DoModal() != IDOK)
            return 0;
        // PrintSubLogos reads this mask: 0xFF stands for the whole logo, otherwise bits 0 to 3
        // stand for parts 1 to 4.
        m_nSubLogoBits = BYTE(sub.m_nResult);
    }
    // Cleared before each print, so that the box below cannot show the reason of an earlier
    // failure.
    m_strPrintFailure.Empty();
    m_job.TakeLinkTarget();
    const CString port = LinkPort();
    int result = 0;
    if (ports::IsNetworkPort(port))
        result = PrintLogoNet();
    else if (port.Find(CString("COM")) >= 0)
        result = PrintLogoSerial();
    else if (port.Find(CString("LPT")) >= 0)
        result = PrintLogoParallel();
    else
        result = PrintLogoUsb();
    if (result)
        ShowStatusMessage(PrintedMessage());
    m_job.ReleaseLinkTarget();
    // A failure that showed nothing of its own is named once, in its log line's words.
    if (!result && !m_strPrintFailure.IsEmpty())
        BoxOwned("The logo was not printed.\n" + m_strPrintFailure, LoadStringResource(ids::IDS_ERROR),
                 MB_OK | MB_ICONSTOP);
    return result;
}

// Logs the reason, keeps it for the caller's error box and returns 0, so that a failing step can
// write "return PrintFailed(...)". A later reason replaces an earlier one.
int CLogoSender::PrintFailed(const CString& reason)
{
    Log("[CEmblazerView::DoPrintLogo()] " + reason);
    m_strPrintFailure = reason;
    return 0;
}

// Returns 1 only when the notice is answered with OK. The notice depends on m_bJuv92, so
// PrintLogoSerial sets that flag before it calls this.
int CLogoSender::ShowPrintInitNotice()
{
    // A JUV92 gets the device notice, as its open step shows it in a job.
    return m_link.RunInitNotice(m_link.m_bJuv92 != FALSE) == IDOK ? 1 : 0;
}

// Runs port work with the link's initial dialog switched off, since the callers have already shown
// the notice and no dialog belongs inside held work. The previous setting is put back afterwards
// for the next user of the link.
int CLogoSender::HeldPortWork(const std::function<int()>& work)
{
    const BOOL showInit = m_link.m_bShowInitDialog;
    m_link.m_bShowInitDialog = FALSE;
    int result = 0;
    Ui().HoldWhile([&] { result = work(); });
    m_link.m_bShowInitDialog = showInit;
    return result;
}

// Serial

int CLogoSender::PrintLogoSerial()
{
    // Opens the port, finds the printer's speed, sends one print command and closes again. The two
    // model flags are raised before the notice because the notice and the steps after it read
    // them.
    CJobPrinter* doc = Printer();
    const CString model = doc->m_strModel;
    if (model == "JUV92")
        m_link.m_bJuv92 = TRUE;
    if (model == "PELTOGUX")
        m_link.m_bFlashAck = TRUE;
    if (!ShowPrintInitNotice())
        return 0;
    m_link.SetSerialPrn(new CCsGenericPrn);
    const int result = HeldPortWork([this, doc] {
        auto close = [this](int why) {
            m_link.CloseSerialLink();
            return why;
        };
        if (!m_link.OpenSerialLink(&doc->m_cfgPrn) || !m_link.m_pSerialPrn)
            return close(PrintFailed(m_link.SerialNotOpened(LinkPort())));
        // A JUV92 has its line prepared instead of its speed looked for; both speed searches below
        // leave it out.
        if (m_link.m_bJuv92 && !m_link.PrepareJuv92Line(1))
            return close(PrintFailed("The JUV92 line could not be prepared"));
        // A printer that a job left at another speed does not answer at the opening speed: it is
        // looked for first, then asked again.
        if (!m_link.m_pSerialPrn->GetStatusPrinter(0)
            && (m_link.m_bJuv92 || !m_link.AutodetectJobSpeed() || !m_link.m_pSerialPrn->GetStatusPrinter(0)))
            return close(PrintFailed("The printer does not answer the status query"));
        if (!m_link.m_bJuv92 && !m_link.AutodetectJobSpeed())
        {
            if (CEmblazerApp* app = TheApp())
                app->GetLogFile().LogToFile("Autodetect BaudRate NOT passed");
            return close(PrintFailed("Autodetect BaudRate NOT passed"));
        }
        // SendDataToGeneric reads this flag to feed and cut before a transfer; a print clears it.
        m_link.m_bCutBeforeSend = FALSE;
        int printed = 0;
        // The order decides: the generic form wins over the fiscal model, and that over the choice
        // between a logo stored in flash and PrintFlashLogo.
        if (IsGenericForm())
            printed = GenericPrint(SerialGenericLine());
        else if (m_link.IsFiscalModel())
            printed = PrintSubLogos();
        else if (doc->m_nPrnLogoFlash)
            printed = PrintStoredLogo();
        else
            printed = PrintFlashLogo();
        return close(printed ? 1 : PrintFailed("The printer did not take the print command"));
    });
    m_link.ReleaseSerialPrn();
    return result;
}

// Sends the logo's print command and then brings the ticket out. Each step runs only if the one
// before it was taken, and the first refusal returns 0.
int CLogoSender::PrintStoredLogo()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pSerialPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || !m_link.m_pSerialPrn->SendCommandToComm(command, length) || !m_link.m_pSerialPrn->NLfOutput(6))
        return 0;
    const CString& model = doc->m_strModel;
    if (models::IsLongFeedModel(model) && !m_link.m_pSerialPrn->NLfOutput(12))
        return 0;
    if (!models::IsNoCutModel(model))
        return m_link.m_pSerialPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
    if (model == "FIVAUSB")
        return 1;
    // Printers without a cutter command get a longer feed instead: 6 + 24 = 30 in all, or 6 + 12 +
    // 24 = 42 for a model that is in the long-feed set too. FIVAUSB has returned before this.
    return m_link.m_pSerialPrn->NLfOutput(24) ? 1 : 0;
}

// Prints the whole logo or its chosen parts, then cuts once. The keys have two digits here, unlike
// those of DigitKey.
int CLogoSender::PrintSubLogos()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pSerialPrn || !doc)
        return 0;
    auto send = [&](const CString& key) {
        BYTE command[32] = {};
        DWORD length = 0;
        DWORD extra = 0;
        return doc->m_cfgPrn.GetCommandPrinters(key, command, length, extra)
            && m_link.m_pSerialPrn->SendCommandToComm(command, length);
    };
    // For logo 3 the whole logo has the key "CmdPrtLogo03".
    if (m_nSubLogoBits == 0xFF)
    {
        if (!send(CString::Formatted("CmdPrtLogo%02d", int(m_nLogoNumber))))
            return 0;
    }
    else
    {
        // For logo 3 and mask 0x05, bits 0 and 2 are set, so "CmdPrtLogo0301" and "CmdPrtLogo0303"
        // go out in that order. A failure stops the loop before the cut, but parts already sent
        // stay printed.
        for (int k = 1; k <= 4; ++k)
            if ((m_nSubLogoBits & (1 << (k - 1))) && !send(CString::Formatted("CmdPrtLogo%02d%02d", int(m_nLogoNumber), k)))
                return 0;
    }
    return m_link.m_pSerialPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

// Parallel

int CLogoSender::PrintLogoParallel()
{
    CJobPrinter* doc = Printer();
    if (!ShowPrintInitNotice())
        return 0;
    const CString port = LinkPort();
    // m_link holds this object from here on, so every later exit goes through close, which
    // releases it.
    m_link.m_pParallelPrn = new CPvPComAm(port, 15, 30);
    // Only the port call is held work. The argument is evaluated first, so the failure text is
    // made while the port object still exists.
    auto close = [this](int why) {
        Ui().HoldWhile([this] { m_link.CloseLptLink(); });
        m_link.ReleaseParallelPrn();
        return why;
    };
    if (!HeldPortWork([this] { return m_link.OpenLptLink(); }))
        return close(PrintFailed(m_link.ParallelNotOpened(port)));
    // Shown after the port has opened and before anything is sent, between two stretches of held
    // work, so that no box opens inside one.
    if (models::IsSelectLineWarningModel(doc->m_strModel))
        BoxOwned(LoadStringResource(ids::IDS_SELECT_LINE), LoadStringResource(ids::IDS_APP_TITLE),
                 MB_OK | MB_ICONEXCLAMATION);
    int printed = 0;
    // No status is asked on this one-way line: success means that the port took the bytes, not
    // that the printer printed.
    Ui().HoldWhile([&] {
        printed = IsGenericForm() ? GenericPrint(LptGenericLine())
            : doc->m_nPrnLogoFlash ? PrintStoredLogoLpt()
                                   : PrintFlashLogoLpt();
    });
    return close(printed ? 1 : PrintFailed("The printer did not take the print command"));
}

// The parallel form of PrintStoredLogo, with the same key and first feed but no distinction by
// model: it ends with a cut for all of them.
int CLogoSender::PrintStoredLogoLpt()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pParallelPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || !m_link.m_pParallelPrn->SendCommandToComm(command, length) || !m_link.m_pParallelPrn->NLfOutput(6))
        return 0;
    return m_link.m_pParallelPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

// USB: the link stays open after the command.

int CLogoSender::PrintLogoUsb()
{
    // A link left open by an earlier job is used again, but the printer is checked each time. A
    // failed opening is closed at once, so no half-open link is kept.
    if (!m_link.HoldsUsbLink())
    {
        if (!m_link.OpenUsbLink())
        {
            m_link.CloseUsbLink();
            return 0;
        }
    }
    if (!m_link.CheckUsbPrinter())
        return 0;
    return PrintStoredLogoOnLink("a USB port");
}

int CLogoSender::PrintLogoNet()
{
    // A kept link serves only if it belongs to the port chosen now; otherwise a new one is opened.
    if (!m_link.HoldsNetLink(LinkPort()) && !m_link.OpenNetLink())
        return 0;
    if (!m_link.CheckNetPrinter())
        return 0;
    return PrintStoredLogoOnLink("a network port");
}

// The common end of the USB and network routes, both of which write through the USB port object.
// The road is only a phrase for the refusal text. The generic form is handled before the model
// test, so it needs no entry in the USB model set.
int CLogoSender::PrintStoredLogoOnLink(const char* road)
{
    CJobPrinter* doc = Printer();
    if (IsGenericForm())
    {
        int printed = 0;
        Ui().HoldWhile([&] { printed = GenericPrint(UsbGenericLine()); });
        const CString net = m_link.NetFailureText();
        return printed ? 1 : PrintFailed(net.IsEmpty() ? CString("The printer did not take the print command") : net);
    }
    if (!models::IsUsbModel(doc->m_strModel))
        return PrintFailed("The printer " + doc->m_strModel + " prints no stored logo on " + road + ": nothing sent");
    int printed = 0;
    Ui().HoldWhile([&] { printed = PrintStoredLogoUsb(); });
    // When the network link has a failure text of its own, it is shown in place of the general one
    // because it says more.
    const CString net = m_link.NetFailureText();
    return printed ? 1 : PrintFailed(net.IsEmpty() ? CString("The printer did not take the print command") : net);
}

int CLogoSender::PrintStoredLogoUsb()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pUsbPrn || !doc)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    DWORD written = 0;
    // A write counts only if all bytes went out: 5 of 6 written is a failure, and no feed follows
    // it.
    if (!doc->m_cfgPrn.GetCommandPrinters(DigitKey(m_nLogoNumber), command, length, extra)
        || m_link.m_pUsbPrn->UsbWrite(command, length, written) != length || !m_link.m_pUsbPrn->NLfOutput(6))
        return 0;
    if (models::IsNoCutModel(doc->m_strModel))
        return 1;
    BYTE cut[12] = {};
    if (!doc->m_cfgPrn.GetCommandPrinters("Ctotcut", cut, length, extra))
        return 0;
    // A cut that did not go out leaves the ticket uncut, not unprinted.
    m_link.m_pUsbPrn->UsbWrite(cut, length, written);
    return 1;
}
