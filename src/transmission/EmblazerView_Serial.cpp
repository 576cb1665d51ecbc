/*
 * Runs a logo job over a serial line: open the port, find the speed the printer answers at, send
 * the logo, then issue the store or print command and close. SendDataToSerial drives that order,
 * and the steps share m_pSerialPrn, which some failure paths release, so later steps test it
 * again. Printers with a family transfer leave after it, while the others go through
 * SendDataToGeneric, which checks firmware and sets the line speed before the first packet. The
 * speed step can also set m_bFlashAck, which decides how the logo is stored afterwards.
 */
#include "editor/EmblazerView.h"

#include "app/EmblazerApp.h"
#include "dialogs/BaudRateDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/config/Conversioni.h"
#include "libs/dialogs/DialogInitDevice.h"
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

int CEmblazerView::SendDataToSerial()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pSerialPrn || !doc)
        return 0;
    if (!OpenSerialLink(&doc->m_cfgPrn))
    {
        CloseSerialLink();
        return 0;
    }
    // The parameter is ignored: it lets a Fail call stand as the argument, so the failure is
    // reported before the link is closed and the port object released.
    auto abandon = [this](int) {
        CloseSerialLink();
        ReleaseSerialPrn();
        return 0;
    };
    if (m_bJuv92 && !PrepareJuv92Line())
        return abandon(Fail("[CEmblazerView::SendDataToSerial()] The JUV92 line could not be prepared"));
    // A printer that a previous job left at another speed does not answer at the opening speed:
    // it is looked for first, then asked again.
    if (!m_pSerialPrn->GetStatusPrinter(0))
    {
        // A JUV92 skips detection and is simply asked a second time.
        if (!m_bJuv92 && !AutodetectJobSpeed())
            return abandon(Fail("Autodetect BaudRate NOT passed"));
        if (!m_pSerialPrn->GetStatusPrinter(0))
            return abandon(Fail("[CEmblazerView::SendDataToSerial()] The printer does not answer the status query"));
    }
    // Detection also runs for a printer that answered at once. One that was silent at first has
    // therefore been through it twice by this point.
    if (!m_bJuv92 && !AutodetectJobSpeed())
        return abandon(Fail("Autodetect BaudRate NOT passed"));

    const CString& model = doc->m_strModel;
    if (models::SerialFamily(model) != models::Family::None)
    {
        // The family's result is the job's result: m_bProgramMode is not consulted here and no
        // store or print command follows.
        const int result = SendToFamily(int(models::SerialFamily(model)));
        CloseSerialLink();
        return result;
    }

    // A cancel that came after the transfer's last check still stops the job before its command.
    if (!SendDataToGeneric() || ViewClosing() || JobCancelled())
    {
        if (JobCancelled() && !ViewClosing())
            LogStopped(DWORD(-1));
        CloseSerialLink();
        return 0;
    }
    // Taken after the transfer and before the command, so that CommandFailed can compare against
    // the messages shown up to this point.
    const int messages = m_nJobMessages;
    if (!m_bProgramMode)
    {
        if (PrintRamLogo())
        {
            CloseSerialLink();
            return 1;
        }
        // The speed goes back to 9600 while the port is still open. A print that succeeded closes
        // the link without this step.
        RestoreBaud9600();
        CloseSerialLink();
        return CommandFailed(messages);
    }
    // For these models the transfer completes the programming, so no store command is sent.
    if (models::IsBitmapFileModel(model))
    {
        CloseSerialLink();
        return 1;
    }
    int stored;
    // Read only after the transfer, because SetJobLineSpeed may have changed it: the PeltoGux row
    // sets it and the FastChecked row clears it.
    if (m_bFlashAck)
    {
        stored = ProgRamLogoToFlashAck();
        // Runs whether or not the store succeeded, and its own result does not change the job's.
        RestoreBaud9600();
    }
    else
    {
        stored = ProgRamLogoToFlash();
    }
    CloseSerialLink();
    return stored ? 1 : CommandFailed(messages);
}

// Lengthens the port's timeouts, then checks the CTS line. Returns 1 when the line is ready and 0
// when any step fails.
int CEmblazerView::PrepareJuv92Line(DWORD ctsFlag)
{
    _CalcTimeout timeouts;
    if (!m_pSerialPrn || !m_pSerialPrn->GetCurrentTimeoutSystem(timeouts))
        return 0;
    // Scales the values the port reports rather than setting fixed ones: a reply timeout of 20
    // becomes 2000, and a per-byte write timeout of 2 becomes 20.
    timeouts.dwReplyTimeout *= 100;
    timeouts.dwWritePerByte *= 10;
    if (!m_pSerialPrn->SetNewTimeoutSystem(timeouts))
        return 0;
    DWORD status = 0;
    // The sense is inverted: a nonzero result from the CTS query means the line is not ready.
    return m_pSerialPrn->GetCtsStatusPrinter(status, ctsFlag) ? 0 : 1;
}

// Callers must already hold a port object and a document, as neither is tested here. Without the
// application's detection settings the code list is empty and the flow value is 0.
int CEmblazerView::AutodetectJobSpeed()
{
    CEmblazerApp* app = TheApp();
    CEmblazerDoc* doc = GetDocument();
    const std::vector<BYTE> codes =
        app && app->m_pAutodetectCfg ? replies::DetectionCodes(*app->m_pAutodetectCfg) : std::vector<BYTE>();
    // The answer is ignored: only the detection call below decides the result.
    m_pSerialPrn->GetStatusPrinter(0);
    BYTE flow = app && app->m_pCfgFileApp ? app->m_pCfgFileApp->m_bAutoBaudRateFlow : 0;
    if (doc->m_strModel == "RV7364Z")
        flow = 2;
    int index = 0;
    // The number of codes is passed as one byte, so the list must not exceed 255 entries.
    return m_pSerialPrn->PubAutodetectBaudRateLightType(codes.data(), BYTE(codes.size()), index, this, 0, 1, flow,
                                                        WM_SER_CONFIG)
        ? 1
        : 0;
}

int CEmblazerView::SendToFamily(int family)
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
                + GetDocument()->m_strModel);
}

// The link

void CEmblazerView::SetPortStatusFromWorker(const CString& text)
{
    // The posted task keeps its own copy of the text, so the caller's string may be gone by the
    // time it runs.
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return;
    // The user-interface thread reads the port name in its update handlers: it is written there. A
    // post refused because the view is closing is dropped: the worker never writes the field itself.
    if (gui::IsGuiThread())
        doc->m_strPortStatus = text;
    else
        gui::Post(GetCallToken(), [doc, text] { doc->m_strPortStatus = text; });
}

// Returns 1 with the port open and its speed set. A failed initialisation leaves the port object
// in place, while a failed speed setting also releases it, so callers must not use m_pSerialPrn
// after a 0 without testing it.
int CEmblazerView::OpenSerialLink(CLoadCfgPrnFile* cfg)
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pSerialPrn || !doc)
        return 0;
    // The notice's Cancel is the user's no to the job: no port is opened.
    if (RunInitNotice(m_bJuv92 != FALSE) != IDOK)
    {
        CancelByUser("[CEmblazerView::OpenSerialLink()] Printer initialisation cancelled by user");
        return 0;
    }
    const CString port = LinkPort();
    CString title = LinkTitle();
    // Dots are taken out of the title before the extension is added. The folder and title are
    // joined without a separator, so the folder must already end with one; an empty folder gives
    // an empty log name.
    CConversioni::CleanCharInCString(title, '.');
    CEmblazerApp* app = TheApp();
    const CString logFolder = app ? app->GetLogFolder() : CString();
    const CString logFile = logFolder.IsEmpty() ? CString() : logFolder + title + ".log";
    if (!m_pSerialPrn->InitThisObject(this, port, 1, logFile, cfg))
    {
        SetPortStatusFromWorker(LoadStringResource(ids::IDS_PORT_NOT_INIT));
        PostMessage(WM_SER_CONFIG, 0, 0);
        return Fail("[CEmblazerView::OpenSerialLink()] " + SerialNotOpened(port));
    }
    PostMessage(WM_SER_CONFIG, 0, 1);
    if (!m_pSerialPrn->PubSetBaudRate(m_pSerialPrn->GetBaudRate()))
    {
        CloseSerialLink();
        ReleaseSerialPrn();
        return Fail("[CEmblazerView::OpenSerialLink()] The speed of the serial port " + port + " could not be set");
    }
    return 1;
}

// Call this while the port object is still held: once it is gone, the text is built from a default
// failure instead of the real reason.
CString CEmblazerView::SerialNotOpened(const CString& port) const
{
    const ports::OpenFailure failure = m_pSerialPrn ? m_pSerialPrn->LastOpenFailure() : ports::OpenFailure();
    return "The serial port " + port + " could not be opened: "
        + WhyNotOpened(failure, "a serial device", ports::kSerialGroup);
}

// With no port object this returns 0 at once, so calling it again after a release does no harm.
// Otherwise the calling thread blocks for 200 ms, and the closed state is posted only if the port
// really closed.
int CEmblazerView::CloseSerialLink()
{
    if (!m_pSerialPrn)
        return 0;
    Sleep(200);
    if (!m_pSerialPrn->DeInitializePort())
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 0);
    return 1;
}

int CEmblazerView::RestoreBaud9600()
{
    if (!m_pSerialPrn || !m_pSerialPrn->SetAutomaticComPort("C9600XXnoP8bt", 0x184, this, 0, 1, WM_SER_CONFIG))
    {
        Log("Set com port baud rate NOT passed");
        return 0;
    }
    return 1;
}

// The generic transfer

int CEmblazerView::SetJobLineSpeed()
{
    // SendDataToGeneric has already checked the document and the port object. A return of 0 stops
    // the transfer before any logo data is sent.
    CEmblazerDoc* doc = GetDocument();
    const CString& model = doc->m_strModel;
    auto setSpeed = [this](const CString& config) {
        if (m_pSerialPrn->SetAutomaticComPort(config))
            return 1;
        return Fail("Set com port baud rate NOT passed");
    };
    auto setSpeedCoded = [this](const CString& config, WORD code) {
        if (m_pSerialPrn->SetAutomaticComPort(config, code, this, 0, 1, WM_SER_CONFIG))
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
        // The model code is asked for at the new speed, after a 100 ms pause, and must equal the
        // one held in the document: a printer answering 32 for a logo made for 35 ends the job.
        BYTE code = 0xFF;
        if (!m_pSerialPrn->GetModelToThePrinter(code))
            return Fail("Unable to get Printer GSI");
        if (code != doc->m_bGSImodel)
            return Fail(CString::Formatted("[CEmblazerView::SendDataToGeneric()] The printer is not the logo's printer: "
                                           "its model code is %d, the logo's %d",
                                           int(code), int(doc->m_bGSImodel)));
        // Makes SendDataToSerial use the plain store, ProgRamLogoToFlash, even if the flag was set
        // earlier.
        m_bFlashAck = FALSE;
        return 1;
    }
    case models::SpeedRow::Unchanged:
        return 1;
    case models::SpeedRow::Fiscal:
    {
        // A window answered by a closing view leaves its preset speed: only OK chooses one.
        CBaudRateDlg dialog(this);
        if (dialog.DoModal() != IDOK)
        {
            CancelByUser("[CEmblazerView::SendDataToGeneric()] Select BaudRate cancelled by user");
            return 0;
        }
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
        // The call's own result is not used; the text it leaves in release is what gets validated.
        m_pSerialPrn->GetReleaseFirmwareJuv92(release);
        if (!CConversioni::IsRelease(release))
        {
            BoxOwned("No valid release for Juv92.", LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
            CloseSerialLink();
            ReleaseSerialPrn();
            return 0;
        }
        CConversioni::CleanCharInCString(release, '.');
        // With the dot removed, release 1.80 reads as 180 and the line is switched; 1.79 reads as
        // 179 and the current speed is kept.
        if (CConversioni::CtringToInt(release) >= 180)
            return setSpeed("C0384XXnoP8bt");
        return 1;
    }
    case models::SpeedRow::PeltoGux:
        m_bFlashAck = TRUE;
        return setSpeedCoded("C38400XXnoP8bt", 0x286);
    case models::SpeedRow::Default:
        break;
    }
    return setSpeed("C0384XXnoP8bt");
}

int CEmblazerView::SendDataToGeneric()
{
    CEmblazerDoc* doc = GetDocument();
    if (!m_pSerialPrn || !doc)
        return 0;
    const CString model = doc->m_strModel;

    // Firmware gate: the release text compares byte by byte.
    const char* minimum = model == "OWS64" ? "0.40" : model == "OWS5575V" ? "1.03" : nullptr;
    if (minimum)
    {
        CString release;
        if (!m_pSerialPrn->GetReleaseSwStampante(release))
            return Fail("[CEmblazerView::SendDataToGeneric()] The printer did not answer: its firmware release could "
                        "not be read");
        // An equal release passes. Against 0.40, 0.39 is refused at its third character, since '3'
        // sorts before '4'. The order matches the numeric one only while both texts have the same
        // digit layout.
        if (std::strcmp(release.ToLatin1().constData(), minimum) < 0)
        {
            // Owned by the view, so that closing the view answers it and releases the job.
            const CString text("Incompatible Firmware Release, upgrade required ");
            if (CEmblazerApp* app = TheApp())
            {
                // This box goes through the application object, so the job's message count is
                // raised by hand.
                ++m_nJobMessages;
                app->ShowErrorBox(this, text, "error");
            }
            else
                BoxOwned(text, "error", MB_OK | MB_ICONSTOP);
            return 0;
        }
    }

    if (!SetJobLineSpeed())
        return 0;
    // SetJobLineSpeed can show a dialog and can release the port object, so the pointer is tested
    // again before use.
    if (!m_pSerialPrn)
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 1);

    // Models without a cutter get the six-line feed but no cut.
    if (m_bCutBeforeSend && !models::IsNoFeedBeforeSendModel(model))
    {
        if (!m_pSerialPrn->NLfOutput(6)
            || (!models::IsNoCutModel(model) && !m_pSerialPrn->NewSendCommandToCom("Ctotcut")))
            return Fail("[CEmblazerView::SendDataToGeneric()] The printer did not take the feed and cut before the "
                        "transfer");
    }
    // Cleared even when the model skipped the feed, so the request does not carry over to a later
    // transfer. A failed feed or cut returns earlier and leaves it set.
    m_bCutBeforeSend = FALSE;

    if (model == "OWS64" || model == "OWS64QZ")
        MySleep(1000);

    return SendGenericData(models::IsNumberedCommandModel(model), models::IsRamFlashModel(model),
                           [this](BYTE* p, DWORD n) { return CommandToSendLogo(p, n); });
}

void CEmblazerView::LogStopped(DWORD packet)
{
    // DWORD(-1) marks a stop after the transfer, before the printer command; any other value is
    // logged as the packet where sending stopped.
    if (packet != DWORD(-1))
        Log(CString::Formatted(
            "[CEmblazerView::SendDataToGeneric()] Process send data stopped by user at: %d-esimo data packet", int(packet)));
    else
        Log("[CEmblazerView::SendDataToSerial()] Process send data stopped by user before the printer command");
}

// One packet, waiting

BYTE* CEmblazerView::CommandToSendLogo(BYTE* p, DWORD n)
{
    if (!m_pSerialPrn)
        return nullptr;
    // Tested before each packet, so a printer switched off during the transfer stops it here
    // instead of being written to.
    if (!m_pSerialPrn->IsPrinterOn(0))
    {
        Log("[CEmblazerView::CommandToSendLogo] Printer is OFF");
        return nullptr;
    }
    if (!m_pSerialPrn->SendCommandToComm(p, n))
        return nullptr;
    // The position after this packet: 22 bytes sent from offset 44 return offset 66. Null is the
    // failure value.
    return p + n;
}

void CEmblazerView::MySleep(DWORD ms)
{
    if (ms == 0)
        return;
    // Nothing ever signals this local event, so the wait ends only when its time runs out.
    CEvent never(FALSE, TRUE);
    never.Wait(ms);
}
