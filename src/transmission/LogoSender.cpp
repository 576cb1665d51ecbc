// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "printer/PrinterLink.h"

#include "app/EmblazerApp.h"
#include "dialogs/ChooseLogoDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogMessage.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "libs/ports/NetAddress.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

#include <atomic>
#include <cstdlib>

namespace {

// The bound within which a closing window's worker ends: past its longest step that no cancel
// cuts short (the 200 ms pause before a port closes, a drain of input), and well short of any
// port time-out (10 s on USB), so that a wait that does not wake on the close is seen in the log.
std::atomic<DWORD> g_joinBoundMs{5000};

// What a worker runs once its job is done and before it ends (nothing unless a test holds it).
std::mutex g_workerEndMutex;
std::function<void()> g_workerEndHold;

void RunWorkerEndHold()
{
    std::function<void()> hold;
    {
        std::lock_guard lock(g_workerEndMutex);
        hold = g_workerEndHold;
    }
    if (hold)
        hold();
}

} // namespace

void CLogoSender::SetJoinBound(DWORD ms)
{
    g_joinBoundMs = ms;
}

void CLogoSender::SetWorkerEndHold(std::function<void()> hold)
{
    std::lock_guard lock(g_workerEndMutex);
    g_workerEndHold = std::move(hold);
}

bool CLogoSender::WorkerAlive() const
{
    return m_pThreadLogo && !m_pThreadLogo->HasFinished();
}

CLogoSender::CLogoSender(CSendJob& job, CPrinterLink& link) : CSendJobMember(job), m_link(link)
{
    // A printer at another port may hold another logo in its RAM.
    m_link.SetPortChosenHandler([this] { m_bPrinterLogoCurrent = FALSE; });
}

CLogoSender::~CLogoSender()
{
    OnKillThread();
    // The owner keeps a sender whose worker outlived the bound (WorkerAlive) until the worker has
    // ended; deleting it anyway would pull the job's state from under the worker: the program
    // ends instead, saying why.
    if (WorkerAlive())
    {
        Log("CEmblazerView::OnKillThread() worker still running as its sender goes: the program ends");
        std::abort();
    }
    m_link.SetPortChosenHandler({});
}

std::vector<std::pair<UINT, CWnd::MessageHandler>> CLogoSender::MessageHandlers()
{
    return {
        {WM_SER_CONFIG, [this](WPARAM w, LPARAM l) { return m_link.OnSerialConfigChanged(w, l); }},
        {WM_PROGRESS_OPEN, [this](WPARAM w, LPARAM l) { return OnProgressOpen(w, l); }},
        {WM_PROGRESS_CLOSE, [this](WPARAM w, LPARAM l) { return OnProgressClose(w, l); }},
        {WM_PROGRESS_STEP, [this](WPARAM w, LPARAM l) { return OnProgressStep(w, l); }},
        {WM_PROGRESS_CANCEL, [this](WPARAM w, LPARAM l) { return OnProgressCancel(w, l); }},
        {WM_WAIT_TIMED, [this](WPARAM w, LPARAM l) { return OnWaitTimed(w, l); }},
        {WM_WAIT_OPEN, [this](WPARAM w, LPARAM l) { return OnWaitOpen(w, l); }},
        {WM_WAIT_CLOSE, [this](WPARAM w, LPARAM l) { return OnWaitClose(w, l); }},
        {WM_JOB_STATUS, [this](WPARAM w, LPARAM l) { return OnJobStatus(w, l); }},
    };
}

void CLogoSender::CancelJob()
{
    if (m_job.m_hCancelEvent)
        m_job.m_hCancelEvent->SetEvent();
}

void CLogoSender::ShowSendError()
{
    // A network link says what cut it (a reset, a printer that stopped reading) in its own words.
    const CString net = ports::IsNetworkPort(LinkPort()) ? m_link.NetFailureText() : CString();
    BoxOwned(net.IsEmpty() ? LoadStringResource(ids::IDS_SEND_LOGO_ERROR) : net + "\nThe logo was not completely sent.",
             LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
}

int CLogoSender::CommandFailed(int messagesBefore)
{
    if (m_job.m_nJobMessages == messagesBefore && m_job.m_strJobFailure.IsEmpty() && !JobCancelled() && !ViewClosing())
    {
        Log("[CEmblazerView::SendDataToSerial()] The printer did not take the print or store command");
        ShowSendError();
    }
    return 0;
}

void CLogoSender::TellJobFailure()
{
    if (m_job.m_nJobMessages > 0 || JobCancelled() || ViewClosing())
        return;
    CString reason = m_job.m_strJobFailure.IsEmpty()
        ? CString("CEmblazerView::ThreadLogo() Error detected during TestOrProgRamLogo() phase...")
        : m_job.m_strJobFailure;
    // The user is told the log line's words, without the method that wrote it.
    if (reason.Left(1) == "[" && reason.Find(CString("] ")) > 0)
        reason = reason.Mid(reason.Find(CString("] ")) + 2);
    BoxOwned("The logo was not sent to the printer.\n" + reason, LoadStringResource(ids::IDS_ERROR),
             MB_OK | MB_ICONSTOP);
}

BOOL CLogoSender::IsPrinterLogoCurrent() const
{
    CJobPrinter* doc = Printer();
    return m_bPrinterLogoCurrent && doc && doc->m_nLogoEdits == m_nPrinterLogoEdits;
}

// Command availability

namespace {

BOOL SendingLocked()
{
    CEmblazerApp* app = TheApp();
    return app && (app->m_dwKxOptions & 0x1);
}

} // namespace

CString CLogoSender::SendCommandUnavailable(UINT id) const
{
    const CString command = id == cmd::ID_TEST_LOGO ? CString("Test Logo")
        : id == cmd::ID_PRINT_LOGO                  ? CString("Print Logo")
                                                    : CString("Program Logo");
    const CString unavailable = command + " is unavailable: ";
    if (SendingLocked())
        return unavailable + "this installation does not send logos (its customer option)";
    const CEmblazerDoc* doc = GetDocument();
    if (id == cmd::ID_TEST_LOGO || id == cmd::ID_PRINT_LOGO)
    {
        if (m_link.m_bFlashAck)
            return unavailable + "the printer acknowledges its flash store, so it takes Program Logo only";
    }
    if (id == cmd::ID_TEST_LOGO && doc)
    {
        if (models::IsFiscalModel(doc->m_strModel))
            return unavailable + "the " + doc->m_strModel + " is a fiscal printer, and fiscal printers take no Test";
        if (models::IsTestBlockedModel(doc->m_strModel))
            return unavailable + "the " + doc->m_strModel + " takes no Test (the printers of the model prefix "
                + (doc->m_strModel == "FIVAUSB" ? CString("FIVA") : models::Prefix5(doc->m_strModel)) + ")";
    }
    if (id == cmd::ID_TEST_LOGO && doc && doc->m_cfgPrn.GetLogoForm() != printerform::Form::Maker
        && !doc->m_cfgPrn.File().Value(CString("CmdPrintOnce")))
        return unavailable + "the printer file of the " + doc->m_strModel + " gives no one-time print (CmdPrintOnce)";
    if (!doc || doc->m_strPortStatus == LoadStringResource(ids::IDS_PORT_NOT_INIT))
        return unavailable + "no port is chosen for the logo (Connect to the Printer)";
    if (m_job.m_bThreadRunning)
        return unavailable + "a job runs on this logo";
    return CString();
}

void CLogoSender::OnUpdateProgramLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_PROGRAM_LOGO).IsEmpty());
}

void CLogoSender::OnUpdateTestLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_TEST_LOGO).IsEmpty());
}

void CLogoSender::OnUpdatePrintLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_PRINT_LOGO).IsEmpty());
}

// Commands and the worker

void CLogoSender::OnProgramLogo()
{
    // What the tool holds goes into the logo before the job captures it.
    Host().CommitEdits();
    if (m_job.m_bThreadRunning)
        return;
    m_bProgramMode = TRUE;
    StartThreadLogo();
}

void CLogoSender::OnTestLogo()
{
    // What the tool holds goes into the logo before the job captures it.
    Host().CommitEdits();
    if (m_job.m_bThreadRunning)
        return;
    m_bProgramMode = FALSE;
    StartThreadLogo();
}

BOOL CLogoSender::StartThreadLogo()
{
    if (m_job.m_bThreadRunning)
        return m_job.m_bThreadRunning;
    if (!CreateThreadLogo())
        return FALSE;
    m_job.TakeLinkTarget();
    // Marked running before the worker starts, so that a quick worker cannot clear it first.
    m_job.m_bThreadRunning = TRUE;
    m_pThreadLogo->ResumeThread();
    return m_job.m_bThreadRunning;
}

BOOL CLogoSender::CreateThreadLogo()
{
    CWinThread* thread = AfxBeginThread(&CLogoSender::ThreadLogo, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return FALSE;
    thread->m_bAutoDelete = FALSE;
    // The previous job has ended (no job runs): its thread object and event go now.
    m_pThreadLogo.reset(thread);
    m_job.m_hCancelEvent = std::make_unique<CEvent>(FALSE, TRUE);
    m_job.m_hCloseEvent = std::make_shared<CEvent>(FALSE, TRUE);
    return TRUE;
}

UINT CLogoSender::ThreadLogo(void* pParam)
{
    auto* sender = static_cast<CLogoSender*>(pParam);
    CSendJob& job = sender->m_job;
    job.m_nJobMessages = 0;
    sender->m_nJobBytesSent = 0;
    sender->m_bJobDataSent = FALSE;
    sender->m_bPrinterRefused = FALSE;
    job.m_strJobFailure.Empty();
    job.m_bUserCancelled = false;
    const int result = sender->TestOrProgRamLogo(sender->m_bProgramMode ? 0 : 1);
    if (result)
    {
        // A printer that keeps no printable logo in RAM must not be offered the RAM-logo shortcut.
        const CJobPrinter* doc = sender->Printer();
        const BOOL ramHoldsLogo = doc && !models::IsNoRamLogoModel(doc->m_strModel);
        sender->m_bPrinterLogoCurrent = !sender->m_bProgramMode && ramHoldsLogo ? TRUE : FALSE;
        sender->m_nPrinterLogoEdits = sender->m_nJobLogoEdits;
        // A Program tells its success in its box; a Test has printed and says so in the status bar.
        if (!sender->m_bProgramMode && !sender->ViewClosing())
        {
            {
                std::lock_guard lock(sender->m_jobStatusMutex);
                sender->m_strJobStatus = sender->PrintedMessage();
            }
            sender->PostMessage(WM_JOB_STATUS, 0, 0);
        }
    }
    else
    {
        sender->Log("CEmblazerView::ThreadLogo() Error detected during TestOrProgRamLogo() phase...");
        sender->TellJobFailure();
    }
    RunWorkerEndHold();
    job.ReleaseLinkTarget();
    job.m_bThreadRunning = FALSE;
    return result ? 1 : 0;
}

int CLogoSender::TestOrProgRamLogo(int bTest)
{
    CJobPrinter* doc = Printer();
    if (!doc)
        return 0;
    if (!doc->m_bMonochrome)
    {
        BoxOwned("You must to convert the file in black and white.", "Error", MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (!bTest)
    {
        CChooseLogoDlg dlg(Window(), int(doc->m_dwNLoghi));
        if (dlg.DoModal() != IDOK || dlg.m_nResult <= 0)
        {
            CancelByUser("[CEmblazerView::TestOrProgRamLogo()] Choose Logo cancelled by user");
            return 0;
        }
        m_nLogoNumber = BYTE(dlg.m_nResult);
    }

    const CString port = LinkPort();
    if (port.IsEmpty() || port == LoadStringResource(ids::IDS_PORT_NOT_INIT))
        return Fail("[CEmblazerView::TestOrProgRamLogo()] No printer is connected to this logo: connect to the printer first");
    // A job that sends the logo captures it anew; the shortcut keeps the count of the logo in RAM.
    m_nJobLogoEdits = m_nPrinterLogoEdits;
    // A network printer is chosen by its name (NETn, tcp://), before the text search for COM and
    // LPT that leaves every other name to USB.
    if (ports::IsNetworkPort(port))
        return NetRoute(bTest);
    if (port.Find(CString("COM")) >= 0)
    {
        if (doc->m_strModel == "JUV92")
            m_link.m_bJuv92 = TRUE;
        if (doc->m_strModel == "PELTOGUX")
            m_link.m_bFlashAck = TRUE;
        m_link.SetSerialPrn(new CCsGenericPrn);
        // The transmission buffer is prepared by the transfer itself, once, where the data is sent.
        const int result = IsPrinterLogoCurrent() ? SerialRamLogoShortcut(bTest) : SendDataToPrinter();
        m_link.ReleaseSerialPrn();
        return result;
    }
    if (port.Find(CString("LPT")) >= 0)
        return ParallelRoute(bTest);
    return UsbRoute(bTest);
}

int CLogoSender::SerialRamLogoShortcut(int bTest)
{
    CJobPrinter* doc = Printer();
    // No progress window is up here, so only a closing view sets the event and cuts the pause short.
    if (m_job.m_hCancelEvent)
        m_job.m_hCancelEvent->Wait(1500);
    else
        Sleep(1500);
    if (ViewClosing())
        return 0;
    auto abandon = [this](int) {
        m_link.CloseSerialLink();
        return 0;
    };
    if (!m_link.OpenSerialLink(&doc->m_cfgPrn) || !m_link.m_pSerialPrn)
        return abandon(0);
    if (m_link.m_bJuv92 && !m_link.PrepareJuv92Line())
        return abandon(Fail("[CEmblazerView::TestOrProgRamLogo()] The JUV92 line could not be prepared"));
    auto detect = [this, doc] { return m_link.m_pSerialPrn->PubAutodetectBaudRate(doc->m_bGSImodel, Window(), 0, 1, WM_SER_CONFIG); };
    // The printer still runs at the speed the previous job set: it is looked for before the status.
    if (!m_link.m_pSerialPrn->GetStatusPrinter(0))
    {
        if (!m_link.m_bJuv92 && !detect())
            return abandon(Fail("Autodetect BaudRate NOT passed"));
        if (!m_link.m_pSerialPrn->GetStatusPrinter(0))
            return abandon(Fail("[CEmblazerView::TestOrProgRamLogo()] The printer does not answer the status query"));
    }
    if (!m_link.m_bJuv92 && !detect())
        return abandon(Fail("Autodetect BaudRate NOT passed"));
    if (ViewClosing() || JobCancelled())
        return abandon(0);
    const int messages = m_job.m_nJobMessages;
    const int result = bTest ? PrintRamLogo() : ProgRamLogoToFlash();
    m_link.CloseSerialLink();
    return result ? 1 : CommandFailed(messages);
}

int CLogoSender::ParallelRoute(int bTest)
{
    const CString port = LinkPort();
    m_link.m_pParallelPrn = new CPvPComAm(port, 15, 30);
    m_link.m_pParallelPrn->SetCancelEvent(m_job.m_hCloseEvent);
    int result = 0;
    if (IsPrinterLogoCurrent())
    {
        if (!m_link.OpenLptLink() || ViewClosing())
        {
            const CString why = m_link.ParallelNotOpened(port);
            m_link.CloseLptLink();
            m_link.ReleaseParallelPrn();
            return ViewClosing() || JobCancelled() ? 0 : Fail("[CEmblazerView::TestOrProgRamLogo()] " + why);
        }
        result = bTest ? PrintRamLogoLpt() : ProgRamLogoToFlashLpt();
        m_link.m_pParallelPrn->CloseLptPort();
    }
    else
    {
        result = SendDataToPrinter();
    }
    m_link.ReleaseParallelPrn();
    return result;
}

int CLogoSender::SendDataToPrinter()
{
    CJobPrinter* doc = Printer();
    const CString appName = LoadStringResource(ids::IDS_APP_TITLE);
    if (models::IsPeltoWarningModel(doc->m_strModel))
        WarnOwned("Warning!\nIf your PELTO, PELTORG3 or PELTO-GX is set to 80mm paper size, You must set the paper size "
                 "to 112mm before testing or programming a new logo.",
                 appName, MB_OK | MB_ICONEXCLAMATION);
    if (LinkPort().Find(CString("COM")) >= 0)
    {
        const int result = SendDataToSerial();
        m_link.ReleaseSerialPrn();
        return result;
    }
    if (models::IsSelectLineWarningModel(doc->m_strModel))
        WarnOwned(LoadStringResource(ids::IDS_SELECT_LINE), appName, MB_OK | MB_ICONEXCLAMATION);
    const int result = SendDataToParallel();
    m_link.ReleaseParallelPrn();
    return result;
}

// Port objects

// View messages (user-interface thread)

void CLogoSender::ShowStatusMessage(const CString& text)
{
    m_strStatusMessage = text;
    Host().ShowStatusMessage(text);
}

CString CLogoSender::PrintedMessage() const
{
    const CString port = LinkPort();
    return "Logo printed on " + (port == "USB" && !m_link.m_strUsbPrinter.IsEmpty() ? m_link.m_strUsbPrinter : port);
}

LRESULT CLogoSender::OnJobStatus(WPARAM, LPARAM)
{
    CString text;
    {
        std::lock_guard lock(m_jobStatusMutex);
        text = m_strJobStatus;
    }
    if (!text.IsEmpty())
        ShowStatusMessage(text);
    return 0;
}

LRESULT CLogoSender::OnProgressOpen(WPARAM, LPARAM lParam)
{
    if (m_pProgressDialog)
        return 0;
    m_pProgressDialog = new CDialogThreadStatus(Window(), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
                                                "Please wait: sending operation in progress...", WM_PROGRESS_CANCEL);
    m_pProgressDialog->Create(CDialogThreadStatus::IDD, Window());
    m_pProgressDialog->InitPcThread(0, int(lParam), 1, 0);
    return 0;
}

LRESULT CLogoSender::OnProgressClose(WPARAM, LPARAM)
{
    if (CDialogThreadStatus* dialog = m_pProgressDialog)
    {
        m_pProgressDialog = nullptr;
        dialog->DestroyWindow();
        delete dialog;
    }
    return 0;
}

LRESULT CLogoSender::OnProgressStep(WPARAM, LPARAM)
{
    if (m_pProgressDialog)
        m_pProgressDialog->StepIt();
    return 0;
}

LRESULT CLogoSender::OnProgressCancel(WPARAM, LPARAM)
{
    if (!m_job.m_bThreadRunning)
        return 0;
    if (m_job.m_hCancelEvent)
        m_job.m_hCancelEvent->SetEvent();
    BoxOwned(LoadStringResource(ids::IDS_TURN_OFF_ON), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
             MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

namespace {

CString WaitText(WPARAM wParam)
{
    return wParam == 1 ? CString("Wait a moment, until printer reset is completed!") : CString("Please wait...");
}

} // namespace

LRESULT CLogoSender::OnWaitTimed(WPARAM wParam, LPARAM lParam)
{
    CDialogMessage dialog(Window(), "Please wait...", WaitText(wParam));
    dialog.SetCountdown(DWORD(lParam));
    dialog.Create(CDialogMessage::IDD, Window());
    Ui().BeginWaitCursor();
    Ui().HoldFor(DWORD(lParam));
    dialog.DestroyWindow();
    Ui().EndWaitCursor();
    return 0;
}

LRESULT CLogoSender::OnWaitOpen(WPARAM wParam, LPARAM lParam)
{
    if (m_pWaitDialog)
        OnWaitClose(0, 0);
    m_pWaitDialog = new CDialogMessage(Window(), "Please wait...", WaitText(wParam));
    // lParam, when not 0, is the length of the wait in milliseconds: the window counts it down.
    m_pWaitDialog->SetCountdown(DWORD(lParam));
    m_pWaitDialog->Create(CDialogMessage::IDD, Window());
    Ui().BeginWaitCursor();
    return 0;
}

LRESULT CLogoSender::OnWaitClose(WPARAM, LPARAM)
{
    if (CDialogMessage* dialog = m_pWaitDialog)
    {
        m_pWaitDialog = nullptr;
        dialog->DestroyWindow();
        delete dialog;
        Ui().EndWaitCursor();
    }
    return 0;
}

// View destruction

void CLogoSender::OnKillThread()
{
    if (!m_pThreadLogo)
    {
        OnProgressClose(0, 0);
        OnWaitClose(0, 0);
        return;
    }
    OnProgressClose(0, 0);
    if (m_pThreadLogo->IsRunning())
    {
        if (m_job.m_hCancelEvent)
            m_job.m_hCancelEvent->SetEvent();
        if (m_job.m_hCloseEvent)
            m_job.m_hCloseEvent->SetEvent();
        // Answers every box, modal window and synchronous message the worker waits for, and
        // refuses later ones, so that it runs to its end without the user-interface thread. The
        // close event wakes every wait of the job's port objects, so the worker ends within its
        // close pause. A worker still running after the bound is a wait that does not wake (the
        // tests close windows on every road's waits within it): it is logged and left to end by
        // itself, its thread, events and everything it uses kept; the owner keeps the sender, its
        // link and its host until WorkerAlive says it has ended, and calls this again then.
        Window()->AbortPendingCalls();
        if (m_pThreadLogo->Join(g_joinBoundMs) != WAIT_OBJECT_0)
        {
            Log("CEmblazerView::OnKillThread() worker did not end on the cancel: kept until it ends");
            return;
        }
    }
    m_pThreadLogo.reset();
    m_job.m_hCancelEvent.reset();
    m_job.m_hCloseEvent.reset();
    m_job.m_bThreadRunning = FALSE;
    OnWaitClose(0, 0);
    Log("CEmblazerView::OnKillThread() thread killed !!!!");
}
