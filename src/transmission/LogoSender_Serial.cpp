// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "dialogs/BaudRateDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/config/Conversioni.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogMessage.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/ports/PortMap.h"
#include "libs/ports/PortReplies.h"
#include "libs/ports/SerialPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

#include <cstring>
#include <memory>
#include <vector>

// The serial route

namespace {

// A wait window for the time of a scope.
class ScopedWaitWindow {
public:
    ScopedWaitWindow(CWnd* owner, const CString& title, const CString& text) : m_dialog(owner, title, text)
    {
        m_dialog.Create(CDialogMessage::IDD, owner);
    }
    // Takes the window down however the scope is left, including the early returns in
    // SendDataToSerial.
    ~ScopedWaitWindow() { m_dialog.DestroyWindow(); }
    // Copying is forbidden because one object alone may own the window and destroy it.
    ScopedWaitWindow(const ScopedWaitWindow&) = delete;
    ScopedWaitWindow& operator=(const ScopedWaitWindow&) = delete;

private:
    CDialogMessage m_dialog;
};

} // namespace

// Runs a whole serial job: opens the port, finds the printer, sends the logo and then has it
// printed or stored. The generic form and the model families take their own transfers and return
// early; the rest go through SendDataToGeneric and a closing command. It returns 1 only when the
// last step succeeded, and the exits after the opening close the link.
int CLogoSender::SendDataToSerial()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pSerialPrn || !doc)
        return 0;
    if (!m_link.OpenSerialLink(&doc->m_cfgPrn))
    {
        m_link.CloseSerialLink();
        return 0;
    }
    // The unused parameter lets Fail(...) be written as the argument: it runs first and reports,
    // then the link is closed and the port object released.
    auto abandon = [this](int) {
        m_link.CloseSerialLink();
        m_link.ReleaseSerialPrn();
        return 0;
    };
    if (m_link.m_bJuv92 && !m_link.PrepareJuv92Line())
        return abandon(Fail("[CEmblazerView::SendDataToSerial()] The JUV92 line could not be prepared"));
    {
        // The line is checked and its speed looked for under a window of its own: on a silent
        // line that takes the reply time-outs of every speed, which would show nothing otherwise.
        const ScopedWaitWindow wait(Window(), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
                                    "Looking for the printer on " + LinkPort() + "...");
        // A printer that a previous job left at another speed does not answer at the opening speed:
        // it is looked for first, then asked again.
        if (!m_link.m_pSerialPrn->GetStatusPrinter(0))
        {
            // A JUV92 skips the speed search and is simply asked a second time.
            if (!m_link.m_bJuv92 && !m_link.AutodetectJobSpeed())
                return abandon(Fail("Autodetect BaudRate NOT passed"));
            if (!m_link.m_pSerialPrn->GetStatusPrinter(0))
                return abandon(Fail("[CEmblazerView::SendDataToSerial()] The printer does not answer the status query"));
        }
        // Needed even when the first status query was answered: the search has to pass before a
        // transfer may start.
        if (!m_link.m_bJuv92 && !m_link.AutodetectJobSpeed())
            return abandon(Fail("Autodetect BaudRate NOT passed"));
    }

    if (IsGenericForm())
    {
        // GenericJob covers the transfer and the command after it, so its result is the result of
        // the job.
        const int result = GenericJob(SerialGenericLine());
        m_link.CloseSerialLink();
        return result;
    }
    const CString& model = doc->m_strModel;
    if (models::SerialFamily(model) != models::Family::None)
    {
        const int result = SendToFamily(int(models::SerialFamily(model)));
        m_link.CloseSerialLink();
        return result;
    }

    // A cancel that came after the transfer's last check still stops the job before its command.
    if (!SendDataToGeneric() || ViewClosing() || JobCancelled())
    {
        // Only a user's cancel is logged as a stop; a closing view ends the job without this line.
        if (JobCancelled() && !ViewClosing())
            LogStopped(DWORD(-1));
        m_link.CloseSerialLink();
        return 0;
    }
    // Taken before the command is sent, so that CommandFailed can compare and tell whether the
    // command has already shown a message.
    const int messages = m_job.m_nJobMessages;
    if (!m_bProgramMode)
    {
        if (PrintRamLogo())
        {
            m_link.CloseSerialLink();
            return 1;
        }
        // The speed is put back while the link is still open; after the close there would be no
        // line to do it on.
        m_link.RestoreBaud9600();
        m_link.CloseSerialLink();
        return CommandFailed(messages);
    }
    // For these models the numbered transfer has already stored the logo, so no store command may
    // follow.
    if (models::IsBitmapFileModel(model))
    {
        m_link.CloseSerialLink();
        return 1;
    }
    int stored;
    // Read only after the transfer, because SetJobLineSpeed may change it on the way: its PeltoGux
    // row sets it and its FastChecked row clears it.
    if (m_link.m_bFlashAck)
    {
        stored = ProgRamLogoToFlashAck();
        m_link.RestoreBaud9600();
    }
    else
    {
        stored = ProgRamLogoToFlash();
    }
    m_link.CloseSerialLink();
    return stored ? 1 : CommandFailed(messages);
}

// Maps a family to its transfer; Fiva and Glant share one. The caller has already kept None out,
// and it is listed only to complete the switch.
int CLogoSender::SendToFamily(int family)
{
    switch (models::Family(family))
    {
    case models::Family::Fiva:
    case models::Family::Glant:
        return SendGlantoLogo();
    case models::Family::Rv996:
        return SendRv996Logo();
    case models::Family::Rv29Rv47:
        return SendRv29Logo();
    case models::Family::Rvvq9:
    case models::Family::None:
        break;
    }
    // These printers leave the generic transfer but take none of the families' transfers: the job
    // fails, rather than report a logo that was never sent.
    return Fail("[CEmblazerView::SendDataToSerial()] No logo transfer for this printer family: "
                + Printer()->m_strModel);
}

// The link

// The generic transfer

int CLogoSender::SetJobLineSpeed()
{
    // Sets the line to the speed of the model's row and returns 1, also where the row leaves the
    // speed alone. On 0 SendDataToGeneric stops before any logo data goes out.
    CJobPrinter* doc = Printer();
    const CString& model = doc->m_strModel;
    auto setSpeed = [this](const CString& config) {
        if (m_link.m_pSerialPrn->SetAutomaticComPort(config))
            return 1;
        return Fail("Set com port baud rate NOT passed");
    };
    auto setSpeedCoded = [this](const CString& config, WORD code) {
        if (m_link.m_pSerialPrn->SetAutomaticComPort(config, code, Window(), 0, 1, WM_SER_CONFIG))
            return 1;
        return Fail("Set com port baud rate NOT passed");
    };

    switch (models::SerialSpeedRow(model))
    {
    case models::SpeedRow::Fast115200:
        return setSpeed("C1152XXnoP8bt");
    case models::SpeedRow::FastChecked:
    {
        if (!setSpeed("C1152XXnoP8bt"))
            return 0;
        MySleep(100);
        // At the new speed the printer must also name its model, and the code must equal the one
        // kept with the logo. This keeps a logo from going to another model on the same port.
        BYTE code = 0xFF;
        if (!m_link.m_pSerialPrn->GetModelToThePrinter(code))
            return Fail("Unable to get Printer GSI");
        if (code != doc->m_bGSImodel)
            return Fail(CString::Formatted("[CEmblazerView::SendDataToGeneric()] The printer is not the logo's printer: "
                                           "its model code is %d, the logo's %d",
                                           int(code), int(doc->m_bGSImodel)));
        m_link.m_bFlashAck = FALSE;
        return 1;
    }
    case models::SpeedRow::Unchanged:
        return 1;
    case models::SpeedRow::Fiscal:
    {
        // A window answered by a closing view leaves its preset speed: only OK chooses one.
        CBaudRateDlg dialog(Window());
        if (dialog.DoModal() != IDOK)
        {
            CancelByUser("[CEmblazerView::SendDataToGeneric()] Select BaudRate cancelled by user");
            return 0;
        }
        // Only these three speeds are accepted, each with its own code for the port call; any
        // other value ends the job without touching the line.
        switch (dialog.m_dwBaud)
        {
        case 38400: return setSpeedCoded("C38400XXnoP8bt", 0x286);
        case 19200: return setSpeedCoded("C19200XXnoP8bt", 0x285);
        case 9600: return setSpeedCoded("C9600XXnoP8bt", 0x284);
        default: return 0;
        }
    }
    case models::SpeedRow::Fixed:
        Log("Impossible to change baud rate for this printer");
        return 1;
    case models::SpeedRow::Juv92:
    {
        CString release;
        m_link.m_pSerialPrn->GetReleaseFirmwareJuv92(release);
        if (!CConversioni::IsRelease(release))
        {
            BoxOwned("No valid release for Juv92.", LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
            // The port object is gone after this, so a caller that gets 0 must not use
            // m_pSerialPrn again without testing it.
            m_link.CloseSerialLink();
            m_link.ReleaseSerialPrn();
            return 0;
        }
        // Without its dot the release compares as a whole number: "1.80" becomes 180 and gets the
        // new speed, "1.79" becomes 179 and keeps the present one. The IsRelease test comes first
        // so that only a proper release is converted.
        CConversioni::CleanCharInCString(release, '.');
        if (CConversioni::CtringToInt(release) >= 180)
            return setSpeed("C0384XXnoP8bt");
        return 1;
    }
    case models::SpeedRow::PeltoGux:
        // Makes SendDataToSerial store the logo with ProgRamLogoToFlashAck and restore the speed
        // afterwards.
        m_link.m_bFlashAck = TRUE;
        return setSpeedCoded("C38400XXnoP8bt", 0x286);
    case models::SpeedRow::Default:
        break;
    }
    return setSpeed("C0384XXnoP8bt");
}

// Prepares the printer in a fixed order, firmware gate, line speed, then feed and cut, and hands
// the transfer to SendGenericData. Each step can end the job while no logo data has been sent.
int CLogoSender::SendDataToGeneric()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pSerialPrn || !doc)
        return 0;
    const CString model = doc->m_strModel;

    // Firmware gate: the release text compares byte by byte.
    const char* minimum = model == "OWS64" ? "0.40" : model == "OWS5575V" ? "1.03" : nullptr;
    if (minimum)
    {
        CString release;
        if (!m_link.m_pSerialPrn->GetReleaseSwStampante(release))
            return Fail("[CEmblazerView::SendDataToGeneric()] The printer did not answer: its firmware release could "
                        "not be read");
        // For OWS64, "0.39" is refused because '3' sorts before '4', and "0.40" itself passes.
        if (std::strcmp(release.ToLatin1().constData(), minimum) < 0)
        {
            // Owned by the view, so that closing the view answers it and releases the job.
            const CString text("Incompatible Firmware Release, upgrade required ");
            if (CEmblazerApp* app = TheApp())
            {
                // Counted before the box opens, so the job's message count already includes it
                // while the box waits for its answer.
                ++m_job.m_nJobMessages;
                app->ShowErrorBox(Window(), text, "error");
            }
            else
                BoxOwned(text, "error", MB_OK | MB_ICONSTOP);
            return 0;
        }
    }

    if (!SetJobLineSpeed())
        return 0;
    // The speed step is able to release the port object, so it is tested again before its next
    // use.
    if (!m_link.m_pSerialPrn)
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 1);

    if (m_link.m_bCutBeforeSend && !models::IsNoFeedBeforeSendModel(model))
    {
        // Models without a cut get only the feed. A refusal here fails the job before the
        // transfer.
        if (!m_link.m_pSerialPrn->NLfOutput(6)
            || (!models::IsNoCutModel(model) && !m_link.m_pSerialPrn->NewSendCommandToCom("Ctotcut")))
            return Fail("[CEmblazerView::SendDataToGeneric()] The printer did not take the feed and cut before the "
                        "transfer");
    }
    // Cleared once the feed and cut have been dealt with, so that they are not repeated before a
    // later transfer unless the flag is raised again.
    m_link.m_bCutBeforeSend = FALSE;

    if (model == "OWS64" || model == "OWS64QZ")
        MySleep(1000);

    return SendGenericData(models::IsNumberedCommandModel(model), models::IsRamFlashModel(model),
                           [this](BYTE* p, DWORD n) { return CommandToSendLogo(p, n); });
}

// The value DWORD(-1) is no packet number: it marks a stop after the transfer, before the print or
// store command.
void CLogoSender::LogStopped(DWORD packet)
{
    if (packet != DWORD(-1))
        Log(CString::Formatted(
            "[CEmblazerView::SendDataToGeneric()] Process send data stopped by user at: %d-esimo data packet", int(packet)));
    else
        Log("[CEmblazerView::SendDataToSerial()] Process send data stopped by user before the printer command");
}

// One packet, waiting

BYTE* CLogoSender::CommandToSendLogo(BYTE* p, DWORD n)
{
    // Returns the address just behind the packet, from which SendInPackets takes the next one, or
    // null when the packet was not sent. After 512 bytes from p it returns p + 512.
    if (!m_link.m_pSerialPrn)
        return nullptr;
    // Asked before every packet, so a printer switched off during a transfer stops it at the next
    // packet.
    if (!m_link.m_pSerialPrn->IsPrinterOn(0))
    {
        Log("[CEmblazerView::CommandToSendLogo] Printer is OFF");
        return nullptr;
    }
    if (!m_link.m_pSerialPrn->SendCommandToComm(p, n))
        return nullptr;
    return p + n;
}

void CLogoSender::MySleep(DWORD ms)
{
    if (ms == 0)
        return;
    // Nothing else can reach this local event and it is never set, so the wait lasts its full
    // time-out.
    CEvent never(FALSE, TRUE);
    never.Wait(ms);
}
