// SPDX-License-Identifier: Apache-2.0
#include "printer/PrinterLink.h"

#include <algorithm>

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "framework/GuiThread.h"
#include "framework/UserInterface.h"
#include "framework/Wnd.h"
#include "libs/dialogs/DialogInitDevice.h"
#include "libs/dialogs/DialogInitGenericPrn.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "libs/config/Conversioni.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/PortReplies.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "libs/ports/UsbPrinters.h"
#include "resources/StringTable.h"

#include <memory>
#include <new>

CPrinterLink::~CPrinterLink()
{
    // The USB object stays from the choice of a USB printer to the end of the logo's window; the
    // sender's job has stopped by now.
    CloseUsbLink();
    ReleaseSerialPrn();
    ReleaseParallelPrn();
}

CString CPrinterLink::WhyNotOpened(const ports::OpenFailure& failure, const char* portKind, const char* group) const
{
    const CString why = ports::DescribeOpenFailure(failure, portKind, group);
    return why.IsEmpty() ? CString("the port library gave no reason") : why;
}

int CPrinterLink::TellPortRefused(const CString& sentence, const ports::OpenFailure& failure)
{
    using Kind = ports::OpenFailure::Kind;
    if (failure.kind != Kind::NoPermission && failure.kind != Kind::Busy && failure.kind != Kind::NotAPort)
        return 0;
    BoxOwned(sentence, LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
    return 1;
}

int CPrinterLink::RunInitNotice(bool device)
{
    CEmblazerApp* app = TheApp();
    if (!m_bShowInitDialog || (app && !app->m_bShowInitNotice))
        return IDOK;
    std::unique_ptr<CDialogInitBase> dialog;
    if (device)
        dialog = std::make_unique<CDialogInitDevice>(Window(), &m_bShowInitDialog);
    else
        dialog = std::make_unique<CDialogInitGenericPrn>(Window(), &m_bShowInitDialog);
    const int answer = dialog->DoModal();
    if (!m_bShowInitDialog && app)
        app->m_bShowInitNotice = false;
    return answer;
}

// Parallel

int CPrinterLink::OpenLptLink()
{
    CJobPrinter* doc = Printer();
    if (!m_pParallelPrn || !doc)
        return 0;
    if (RunInitNotice(false) != IDOK)
    {
        CancelByUser("[CEmblazerView::OpenLptLink()] Printer initialisation cancelled by user");
        return 0;
    }
    if (!m_pParallelPrn->InitLptComPort(&doc->m_cfgPrn))
    {
        SetPortStatusFromWorker(LoadStringResource(ids::IDS_PORT_NOT_INIT));
        return 0;
    }
    return 1;
}

int CPrinterLink::CloseLptLink()
{
    if (!m_pParallelPrn)
        return 0;
    Sleep(200);
    return m_pParallelPrn->CloseLptPort() ? 1 : 0;
}

// USB

int CPrinterLink::OpenUsbLink()
{
    // Cancel in the initialisation notice is the user's no, as on the other ports.
    if (RunInitNotice(false) != IDOK)
        return 0;
    CloseUsbLink();
    m_pUsbPrn = new (std::nothrow) CPvComAm;
    if (!m_pUsbPrn)
    {
        BoxOwned(LoadStringResource(ids::IDS_PRINTER_OBJECT), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
        return 0;
    }
    CDialogSelPrn dialog(Window(), 78);
    dialog.m_pPrinter = m_pUsbPrn;
    if (dialog.DoModal() != IDOK)
    {
        CloseUsbLink();
        return 0;
    }
    m_strUsbPrinter = dialog.Get_m_strPrnSelected();
    return 1;
}

int CPrinterLink::CloseUsbLink()
{
    delete m_pUsbPrn;
    m_pUsbPrn = nullptr;
    return 1;
}

BOOL CPrinterLink::IsWindowsPrinterReady(const CString& name)
{
    // A printer device takes one opener at a time: the view's own open object counts as usable.
    if (m_pUsbPrn && m_pUsbPrn->GetPrinterName() == name && m_pUsbPrn->IsBound())
        return TRUE;
    return ports::IsUsbPrinterReady(name);
}

// Serial

void CPrinterLink::SetPortStatusFromWorker(const CString& text)
{
    // The user-interface thread reads the port name in its update handlers: it is written there. A
    // post refused because the window is closing is dropped: the worker never writes the field, nor
    // looks for the document.
    if (!gui::IsGuiThread())
    {
        gui::Post(m_job.Token(), [this, text] { SetPortStatusFromWorker(text); });
        return;
    }
    if (CEmblazerDoc* doc = GetDocument())
        doc->m_strPortStatus = text;
}

int CPrinterLink::OpenSerialLink(CLoadCfgPrnFile* cfg)
{
    CJobPrinter* doc = Printer();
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
    CConversioni::CleanCharInCString(title, '.');
    CEmblazerApp* app = TheApp();
    const CString logFolder = app ? app->GetLogFolder() : CString();
    const CString logFile = logFolder.IsEmpty() ? CString() : logFolder + title + ".log";
    if (!m_pSerialPrn->InitThisObject(Window(), port, 1, logFile, cfg))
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

CString CPrinterLink::SerialNotOpened(const CString& port) const
{
    const ports::OpenFailure failure = m_pSerialPrn ? m_pSerialPrn->LastOpenFailure() : ports::OpenFailure();
    return "The serial port " + port + " could not be opened: "
        + WhyNotOpened(failure, "a serial device", ports::kSerialGroup);
}

int CPrinterLink::CloseSerialLink()
{
    if (!m_pSerialPrn)
        return 0;
    Sleep(200);
    if (!m_pSerialPrn->DeInitializePort())
        return 0;
    PostMessage(WM_SER_CONFIG, 0, 0);
    return 1;
}

int CPrinterLink::RestoreBaud9600()
{
    if (!m_pSerialPrn || !m_pSerialPrn->SetAutomaticComPort("C9600XXnoP8bt", 0x184, Window(), 0, 1, WM_SER_CONFIG))
    {
        Log("Set com port baud rate NOT passed");
        return 0;
    }
    return 1;
}

int CPrinterLink::PrepareJuv92Line(DWORD ctsFlag)
{
    _CalcTimeout timeouts;
    if (!m_pSerialPrn || !m_pSerialPrn->GetCurrentTimeoutSystem(timeouts))
        return 0;
    timeouts.dwReplyTimeout *= 100;
    timeouts.dwWritePerByte *= 10;
    if (!m_pSerialPrn->SetNewTimeoutSystem(timeouts))
        return 0;
    DWORD status = 0;
    return m_pSerialPrn->GetCtsStatusPrinter(status, ctsFlag) ? 0 : 1;
}

int CPrinterLink::AutodetectJobSpeed()
{
    CEmblazerApp* app = TheApp();
    CJobPrinter* doc = Printer();
    std::vector<BYTE> codes =
        app && app->m_pAutodetectCfg ? replies::DetectionCodes(*app->m_pAutodetectCfg) : std::vector<BYTE>();
    // A printer of the generic forms answers the code its own file gives, listed or not.
    if (doc->m_cfgPrn.GetLogoForm() != printerform::Form::Maker
        && std::find(codes.begin(), codes.end(), doc->m_bGSImodel) == codes.end())
        codes.push_back(doc->m_bGSImodel);
    // Every caller has just asked for the status: a printer that did not answer it is not asked
    // again here, which on a silent line would cost another whole reply time-out.
    BYTE flow = app && app->m_pCfgFileApp ? app->m_pCfgFileApp->m_bAutoBaudRateFlow : 0;
    if (doc->m_strModel == "RV7364Z")
        flow = 2;
    int index = 0;
    return m_pSerialPrn->PubAutodetectBaudRateLightType(codes.data(), BYTE(codes.size()), index, Window(), 0, 1, flow,
                                                        WM_SER_CONFIG)
        ? 1
        : 0;
}

BYTE CPrinterLink::ReadUsbPrinterCode()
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

int CPrinterLink::CheckUsbPrinter()
{
    CJobPrinter* doc = Printer();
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

CString CPrinterLink::UsbNotOpened(const ports::OpenFailure& failure) const
{
    return "The USB printer " + m_strUsbPrinter + " could not be opened: "
        + WhyNotOpened(failure, "a USB printer (a character device)", ports::kPrinterGroup);
}

CString CPrinterLink::ParallelNotOpened(const CString& port) const
{
    const ports::OpenFailure failure = m_pParallelPrn ? m_pParallelPrn->LastOpenFailure() : ports::OpenFailure();
    return "The parallel port " + port + " could not be opened: "
        + WhyNotOpened(failure, "a parallel port (a character device or a FIFO)", ports::kPrinterGroup);
}

void CPrinterLink::SetSerialPrn(CCsGenericPrn* pPrn)
{
    if (pPrn)
        pPrn->SetCancelEvent(m_job.m_hCloseEvent);
    std::lock_guard lock(m_portMutex);
    delete m_pSerialPrn;
    m_pSerialPrn = pPrn;
}

void CPrinterLink::ReleaseSerialPrn()
{
    SetSerialPrn(nullptr);
}

void CPrinterLink::ReleaseParallelPrn()
{
    delete m_pParallelPrn;
    m_pParallelPrn = nullptr;
}

LRESULT CPrinterLink::OnSerialConfigChanged(WPARAM, LPARAM lParam)
{
    CString text;
    {
        std::lock_guard lock(m_portMutex);
        if (m_pSerialPrn && lParam == 1)
            text = m_pSerialPrn->Get_m_strSerConfig();
    }
    if (text.IsEmpty())
        if (CEmblazerDoc* doc = GetDocument())
            text = doc->m_strPortStatus;
    ShowPortPane(text);
    return 0;
}

void CPrinterLink::ShowPortPane(const CString& text)
{
    m_strPortPane = text;
    Host().ShowPortPane(text);
}
