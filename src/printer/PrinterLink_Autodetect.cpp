// SPDX-License-Identifier: Apache-2.0
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogMessage.h"
#include "libs/ports/PortReplies.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <memory>

namespace {

const CString kAutodetectCaption = "Autodetect printer";
// The model code that two printers share; the sub-model tells them apart.
constexpr BYTE kSharedCode = 0x6F;
constexpr BYTE kSubModelFiva = 2;
constexpr DWORD kSubModelReplyMs = 1000;

// The wait window and wait cursor of a detection, from the start to every end.
class DetectionWait {
public:
    explicit DetectionWait(CWnd* view) : m_dialog(view, kAutodetectCaption, "Please wait...")
    {
        m_dialog.Create(CDialogMessage::IDD, view);
        Ui().BeginWaitCursor();
    }
    ~DetectionWait()
    {
        Ui().EndWaitCursor();
        m_dialog.DestroyWindow();
    }
    DetectionWait(const DetectionWait&) = delete;
    DetectionWait& operator=(const DetectionWait&) = delete;

private:
    CDialogMessage m_dialog;
};

} // namespace

std::vector<BYTE> CPrinterLink::AutodetectCodes() const
{
    CEmblazerApp* app = TheApp();
    return app && app->m_pAutodetectCfg ? replies::DetectionCodes(*app->m_pAutodetectCfg) : std::vector<BYTE>();
}

int CPrinterLink::ConfirmDetected(int index, BYTE subModel)
{
    CEmblazerApp* app = TheApp();
    CEmblazerDoc* doc = GetDocument();
    CString name;
    CString entry;
    char kind = 0;
    DWORD code = 0;
    if (!app->m_pAutodetectCfg->GetOptionPrintersToTest(index, name, kind, code, entry))
        return 0;
    const auto [model, file] = replies::SplitDetectedEntry(entry);
    // Stored before the user answers: a Cancel leaves them in the document.
    doc->SetModel(model);
    doc->SetCfgFile(file);
    const CString text = BYTE(code & 0xFF) == kSharedCode && subModel == kSubModelFiva
        ? CString("It was detected printer TOLVAN 6 ECR FIVA")
        : CString("It was detected printer ") + model;
    return BoxOwned(text, LoadStringResource(ids::IDS_APP_TITLE), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK ? 1 : 0;
}

// Serial

int CPrinterLink::AutodetectSerialPrinter()
{
    CEmblazerApp* app = TheApp();
    CEmblazerDoc* doc = GetDocument();
    if (m_pSerialPrn || !doc || !app || !app->m_pAutodetectCfg)
        return 0;
    // The port calls below run on a helper thread while the window keeps painting; nothing else
    // touches the port object meanwhile (the send commands are disabled while a command runs).
    SetSerialPrn(new CCsGenericPrn);
    auto closeLink = [this] {
        Ui().HoldWhile([this] { CloseSerialLink(); });
        ReleaseSerialPrn();
    };
    const CString port = doc->m_strPortStatus;
    if (!OpenSerialLink(app->m_pAutodetectCfg.get()) || !m_pSerialPrn)
    {
        // A port the user may not open, or that another program holds, is named with its remedy;
        // the port and printer lists follow as for a printer that is not there.
        if (m_pSerialPrn)
            TellPortRefused(SerialNotOpened(port), m_pSerialPrn->LastOpenFailure());
        closeLink();
        return 0;
    }
    // The wait window is up from the first query on: on a silent line the status query and the
    // speed search take their reply time-outs, which would show nothing otherwise.
    auto wait = std::make_unique<DetectionWait>(Window());
    // A printer that a previous job left at another speed does not answer at the opening speed:
    // its speed is looked for as a job's is, then it is asked again.
    BOOL answered = FALSE;
    Ui().HoldWhile([&] {
        answered = m_pSerialPrn->GetStatusPrinter(0);
        if (!answered && AutodetectJobSpeed())
            answered = m_pSerialPrn->GetStatusPrinter(0);
    });
    if (!answered)
    {
        wait.reset();
        doc->ShowError("Printer not ready or wrong com port selected", kAutodetectCaption);
        closeLink();
        return 0;
    }

    int confirmed = 0;
    {
        const std::vector<BYTE> codes = AutodetectCodes();
        const BYTE count = BYTE(codes.size());
        BYTE flow = app->m_pCfgFileApp ? app->m_pCfgFileApp->m_bAutoBaudRateFlow : 0;
        if (doc->m_strModel == "RV7364Z")
            flow = 2;
        int index = -1;
        BOOL found = FALSE;
        Ui().HoldWhile([&] {
            m_pSerialPrn->GetStatusPrinter(0);
            found = m_pSerialPrn->PubAutodetectBaudRateLightType(codes.data(), count, index, Window(), 0, 1, flow,
                                                                 WM_SER_CONFIG);
            if (!found)
                found = m_pSerialPrn->PubAutodetectBaudRateLightType(codes.data(), count, index, Window(), 0, 1, 2,
                                                                     WM_SER_CONFIG);
        });
        if (found && index >= 0 && index < int(count))
        {
            const BYTE subModel = codes[size_t(index)] == kSharedCode ? QuerySubModel() : BYTE(1);
            confirmed = ConfirmDetected(index, subModel);
        }
        Ui().HoldWhile([this] { CloseSerialLink(); });
        wait.reset();
    }
    ReleaseSerialPrn();
    if (confirmed)
        m_bCutBeforeSend = TRUE;
    return confirmed;
}

BYTE CPrinterLink::QuerySubModel()
{
    BYTE reply[3] = {};
    DWORD length = 0;
    if (m_pSerialPrn)
    {
        SetReplyTimeout(kSubModelReplyMs);
        Ui().HoldWhile([&] { m_pSerialPrn->NewSendCommandToCom("Csubmodel", reply, length); });
        RestoreReplyTimeout();
    }
    else if (m_pUsbPrn)
    {
        // The USB object has no printer file of its own: the query comes from the detection list.
        CEmblazerApp* app = TheApp();
        const QByteArray command = app && app->m_pAutodetectCfg ? app->m_pAutodetectCfg->GetCommand("Csubmodel")
                                                                : QByteArray();
        if (!command.isEmpty())
            Ui().HoldWhile([&] {
                m_pUsbPrn->SendCommandWithReply(reinterpret_cast<const BYTE*>(command.constData()),
                                                DWORD(command.size()), reply, DWORD(sizeof reply), length);
            });
    }
    return replies::SubModel(reply, length);
}

int CPrinterLink::SetReplyTimeout(DWORD ms)
{
    const CString caption = LoadStringResource(ids::IDS_ERROR);
    if (!m_pSerialPrn || !m_pSerialPrn->GetCurrentTimeoutSystem(m_tmoSaved))
    {
        BoxOwned(LoadStringResource(ids::IDS_TIMEOUT_LOAD), caption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_tmoWork = m_tmoSaved;
    m_tmoWork.dwReplyTimeout = ms;
    m_tmoWork.dwWritePerByte = 1;
    if (!m_pSerialPrn->SetNewTimeoutSystem(m_tmoWork))
    {
        BoxOwned(LoadStringResource(ids::IDS_TIMEOUT_SET), caption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int CPrinterLink::RestoreReplyTimeout()
{
    m_tmoWork = m_tmoSaved;
    if (!m_pSerialPrn || !m_pSerialPrn->SetNewTimeoutSystem(m_tmoWork))
    {
        BoxOwned(LoadStringResource(ids::IDS_TIMEOUT_SET), LoadStringResource(ids::IDS_ERROR),
                 MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

// USB

int CPrinterLink::AutodetectUsbPrinter()
{
    CEmblazerApp* app = TheApp();
    if (!GetDocument() || !app || !app->m_pAutodetectCfg)
        return 0;
    DetectionWait wait(Window());
    const std::vector<BYTE> codes = AutodetectCodes();
    auto offline = [this] {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_OFFLINE), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        CloseUsbLink();
        return 0;
    };
    if (!OpenUsbLink())
    {
        CloseUsbLink();
        return 0;
    }
    // A printer the user may not open, or that another program holds, is named with its remedy
    // rather than called offline.
    const ports::OpenFailure failure = m_pUsbPrn && !m_pUsbPrn->IsBound() ? m_pUsbPrn->LastOpenFailure() : ports::OpenFailure();
    if (TellPortRefused(UsbNotOpened(failure), failure))
    {
        CloseUsbLink();
        return 0;
    }
    if (!IsWindowsPrinterReady(m_strUsbPrinter))
        return offline();
    BYTE code = 0;
    Ui().HoldWhile([&] { code = ReadUsbPrinterCode(); });
    const int found = replies::FindModelCode(codes.data(), codes.size(), code);
    if (found < 0)
        return offline();
    const BYTE subModel = code == kSharedCode ? QuerySubModel() : BYTE(1);
    // Confirmed or not, the USB object stays bound to the chosen printer for the jobs.
    if (!ConfirmDetected(found, subModel))
        return 0;
    m_bCutBeforeSend = TRUE;
    return 1;
}
