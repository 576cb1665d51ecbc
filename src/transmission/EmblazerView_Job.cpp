/*
 * Runs the jobs that send the logo to the printer. A menu command starts a worker thread, which
 * chooses the serial, parallel or USB road from the port's name and either transfers the logo or,
 * when the printer's RAM already holds it, sends just the print or store command. The worker posts
 * WM_ messages for progress and status, and their handlers own the progress and wait windows.
 * m_bThreadRunning admits one job at a time, the cancel and close events end it early, and
 * m_nJobMessages and m_strJobFailure decide what the user hears of a failure.
 */
#include "editor/EmblazerView.h"
#include "editor/ToolId.h"

#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "dialogs/ChooseLogoDlg.h"
#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/dialogs/DialogMessage.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

namespace {

// The bound within which a closing view's worker ends: past its longest step that no cancel cuts
// short (the 200 ms pause before a port closes, a drain of input), and well short of any port
// time-out (10 s on USB), so that a wait that does not wake on the close is seen in the log.
constexpr DWORD kJoinSlowMs = 5000;

} // namespace

void CEmblazerView::RegisterSendHandlers()
{
    using namespace cmd;
    OnCommand(ID_PROGRAM_LOGO, [this] { OnProgramLogo(); });
    OnCommand(ID_TEST_LOGO, [this] { OnTestLogo(); });
    OnUpdateCommand(ID_PROGRAM_LOGO, [this](CCmdUI* ui) { OnUpdateProgramLogo(ui); });
    OnUpdateCommand(ID_TEST_LOGO, [this](CCmdUI* ui) { OnUpdateTestLogo(ui); });
    OnUpdateCommand(ID_PRINT_LOGO, [this](CCmdUI* ui) { OnUpdatePrintLogo(ui); });
    RegisterPrintLogoHandlers();
    RegisterConnectHandlers();

    // The worker posts progress and status instead of calling these handlers, because they create
    // and destroy windows that belong to the user-interface thread.
    OnMessage(WM_SER_CONFIG, [this](WPARAM w, LPARAM l) { return OnSerialConfigChanged(w, l); });
    OnMessage(WM_PROGRESS_OPEN, [this](WPARAM w, LPARAM l) { return OnProgressOpen(w, l); });
    OnMessage(WM_PROGRESS_CLOSE, [this](WPARAM w, LPARAM l) { return OnProgressClose(w, l); });
    OnMessage(WM_PROGRESS_STEP, [this](WPARAM w, LPARAM l) { return OnProgressStep(w, l); });
    OnMessage(WM_PROGRESS_CANCEL, [this](WPARAM w, LPARAM l) { return OnProgressCancel(w, l); });
    OnMessage(WM_WAIT_TIMED, [this](WPARAM w, LPARAM l) { return OnWaitTimed(w, l); });
    OnMessage(WM_WAIT_OPEN, [this](WPARAM w, LPARAM l) { return OnWaitOpen(w, l); });
    OnMessage(WM_WAIT_CLOSE, [this](WPARAM w, LPARAM l) { return OnWaitClose(w, l); });
    OnMessage(WM_JOB_STATUS, [this](WPARAM w, LPARAM l) { return OnJobStatus(w, l); });
}

void CEmblazerView::Log(const CString& text)
{
    if (CEmblazerApp* app = TheApp())
        app->GetLogFile().LogToFile(text);
}

void CEmblazerView::Log(const CString& text, long number)
{
    if (CEmblazerApp* app = TheApp())
        app->GetLogFile().LogToFile(text, number);
}

// Counts the box before showing it, so that TellJobFailure adds no second box to a job that has
// already told the user something. Anything that must not silence the final failure message goes
// through WarnOwned, which does not count.
int CEmblazerView::BoxOwned(const CString& text, const CString& caption, UINT style)
{
    ++m_nJobMessages;
    return Ui().MessageBox(this, text, caption, style);
}

int CEmblazerView::WarnOwned(const CString& text, const CString& caption, UINT style)
{
    return Ui().MessageBox(this, text, caption, style);
}

// Keeps the line as the job's reason for TellJobFailure and returns 0, so that a caller can log,
// record and fail in one return statement. A later call replaces the earlier reason.
int CEmblazerView::Fail(const CString& logLine)
{
    Log(logLine);
    m_strJobFailure = logLine;
    return 0;
}

void CEmblazerView::CancelByUser(const CString& logLine)
{
    Log(logLine);
    m_bUserCancelled = true;
    if (m_hCancelEvent)
        m_hCancelEvent->SetEvent();
}

// True for a closing view as well, since OnKillThread sets the cancel event too. Code that must
// tell the two apart asks ViewClosing().
bool CEmblazerView::JobCancelled() const
{
    return m_bUserCancelled || (m_hCancelEvent && m_hCancelEvent->IsSet());
}

void CEmblazerView::ShowSendError()
{
    BoxOwned(LoadStringResource(ids::IDS_SEND_LOGO_ERROR), LoadStringResource(ids::IDS_ERROR), MB_OK | MB_ICONSTOP);
}

// messagesBefore is m_nJobMessages as it stood before the command. A higher count now means the
// command has shown its own box, and a recorded reason will be shown by TellJobFailure, so the
// general error appears only when neither exists. The result is 0 in every case, for the caller to
// return.
int CEmblazerView::CommandFailed(int messagesBefore)
{
    if (m_nJobMessages == messagesBefore && m_strJobFailure.IsEmpty() && !JobCancelled() && !ViewClosing())
    {
        Log("[CEmblazerView::SendDataToSerial()] The printer did not take the print or store command");
        ShowSendError();
    }
    return 0;
}

void CEmblazerView::TellJobFailure()
{
    if (m_nJobMessages > 0 || JobCancelled() || ViewClosing())
        return;
    // "[CEmblazerView::TestOrProgRamLogo()] The JUV92 line could not be prepared" is shown as "The
    // JUV92 line could not be prepared": the cut falls two characters past the start of the first
    // "] ".
    CString reason = m_strJobFailure.IsEmpty()
        ? CString("CEmblazerView::ThreadLogo() Error detected during TestOrProgRamLogo() phase...")
        : m_strJobFailure;
    // The user is told the log line's words, without the method that wrote it.
    if (reason.Left(1) == "[" && reason.Find(CString("] ")) > 0)
        reason = reason.Mid(reason.Find(CString("] ")) + 2);
    BoxOwned("The logo was not sent to the printer.\n" + reason, LoadStringResource(ids::IDS_ERROR),
             MB_OK | MB_ICONSTOP);
}

// The flag alone is not enough, because the user may edit after a transfer. With the logo sent at
// edit count 7 and the document now at 8, this is false and the next job transfers the logo again.
BOOL CEmblazerView::IsPrinterLogoCurrent() const
{
    CEmblazerDoc* doc = GetDocument();
    return m_bPrinterLogoCurrent && doc && doc->GetLogoEdits() == m_nPrinterLogoEdits;
}

// Command availability

namespace {

BOOL SendingLocked()
{
    CEmblazerApp* app = TheApp();
    return app && (app->m_dwKxOptions & 0x1);
}

} // namespace

// Returns the first reason that applies, or an empty string when the command can run; the update
// handlers enable their items on that emptiness. An id other than Test or Print is treated as
// Program.
CString CEmblazerView::SendCommandUnavailable(UINT id) const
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
        // The serial branch of TestOrProgRamLogo sets this flag for the PELTOGUX.
        if (m_bFlashAck)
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
    if (!doc || doc->m_strPortStatus == LoadStringResource(ids::IDS_PORT_NOT_INIT))
        return unavailable + "no port is chosen for the logo (Connect to the Printer)";
    if (m_bThreadRunning)
        return unavailable + "a job runs on this logo";
    return CString();
}

void CEmblazerView::OnUpdateProgramLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_PROGRAM_LOGO).IsEmpty());
}

void CEmblazerView::OnUpdateTestLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_TEST_LOGO).IsEmpty());
}

void CEmblazerView::OnUpdatePrintLogo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SendCommandUnavailable(cmd::ID_PRINT_LOGO).IsEmpty());
}

// Commands and the worker

void CEmblazerView::OnProgramLogo()
{
    // What the tool holds goes into the logo before the job captures it.
    ChangeTool(toolNone);
    // Tested before m_bProgramMode is written, because a running worker still reads that flag when
    // it records its result.
    if (m_bThreadRunning)
        return;
    m_bProgramMode = TRUE;
    StartThreadLogo();
}

void CEmblazerView::OnTestLogo()
{
    // What the tool holds goes into the logo before the job captures it.
    ChangeTool(toolNone);
    if (m_bThreadRunning)
        return;
    m_bProgramMode = FALSE;
    StartThreadLogo();
}

BOOL CEmblazerView::StartThreadLogo()
{
    if (m_bThreadRunning)
        return m_bThreadRunning;
    if (!CreateThreadLogo())
        return FALSE;
    // Taken while the worker is still suspended, so that the job finds its target from its first
    // step; the worker gives it back with ReleaseLinkTarget.
    TakeLinkTarget();
    // Marked running before the worker starts, so that a quick worker cannot clear it first.
    m_bThreadRunning = TRUE;
    m_pThreadLogo->ResumeThread();
    return m_bThreadRunning;
}

BOOL CEmblazerView::CreateThreadLogo()
{
    // Created suspended so that the thread object and both events are in place before the worker
    // can look at them.
    CWinThread* thread = AfxBeginThread(&CEmblazerView::ThreadLogo, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return FALSE;
    // MFC would otherwise delete the thread object when the thread ends, while m_pThreadLogo still
    // owns it and OnKillThread may be joining it.
    thread->m_bAutoDelete = FALSE;
    // The previous job has ended (no job runs): its thread object and event go now.
    m_pThreadLogo.reset(thread);
    // Both events start unset and are manual-reset: once set they stay set, so every later check
    // and wait sees them. The close event is shared because the port objects receive it too.
    m_hCancelEvent = std::make_unique<CEvent>(FALSE, TRUE);
    m_hCloseEvent = std::make_shared<CEvent>(FALSE, TRUE);
    return TRUE;
}

// The worker's whole life: it clears what the last job left, runs the job, records what the
// printer's RAM holds and reports the outcome. The clearing must come first, since an old message
// count or failure text would falsify the report.
UINT CEmblazerView::ThreadLogo(void* pParam)
{
    auto* view = static_cast<CEmblazerView*>(pParam);
    view->m_nJobMessages = 0;
    view->m_nJobBytesSent = 0;
    view->m_bJobDataSent = FALSE;
    view->m_bPrinterRefused = FALSE;
    view->m_strJobFailure.Empty();
    view->m_bUserCancelled = false;
    const int result = view->TestOrProgRamLogo(view->m_bProgramMode ? 0 : 1);
    if (result)
    {
        // A printer that keeps no printable logo in RAM must not be offered the RAM-logo shortcut.
        CEmblazerDoc* doc = view->GetDocument();
        const BOOL ramHoldsLogo = doc && !models::IsNoRamLogoModel(doc->m_strModel);
        view->m_bPrinterLogoCurrent = !view->m_bProgramMode && ramHoldsLogo ? TRUE : FALSE;
        // The count captured with the data, not the document's present one. If the logo went out
        // at count 7 and was edited to 8 during the transfer, 7 is kept and the next job sends it
        // anew.
        view->m_nPrinterLogoEdits = view->m_nJobLogoEdits;
        // A Program tells its success in its box; a Test has printed and says so in the status bar.
        if (!view->m_bProgramMode && !view->ViewClosing())
        {
            {
                std::lock_guard lock(view->m_jobStatusMutex);
                view->m_strJobStatus = view->PrintedMessage();
            }
            view->PostMessage(WM_JOB_STATUS, 0, 0);
        }
    }
    else
    {
        view->Log("CEmblazerView::ThreadLogo() Error detected during TestOrProgRamLogo() phase...");
        view->TellJobFailure();
    }
    view->ReleaseLinkTarget();
    // Cleared last: from here the user interface may start another job, which takes its own link
    // target and resets the job's fields.
    view->m_bThreadRunning = FALSE;
    return result ? 1 : 0;
}

// Checks what both kinds of job need, asks for the logo number when programming, then picks the
// road by a search in the port's name: "COM3" goes serial, "LPT1" parallel, and any other name to
// USB. It returns 0 on failure or cancel.
int CEmblazerView::TestOrProgRamLogo(int bTest)
{
    CEmblazerDoc* doc = GetDocument();
    if (!doc)
        return 0;
    if (!doc->m_bMonochrome)
    {
        BoxOwned("You must to convert the file in black and white.", "Error", MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (!bTest)
    {
        CChooseLogoDlg dlg(this, int(doc->m_dwNLoghi));
        if (dlg.DoModal() != IDOK || dlg.m_nResult <= 0)
        {
            // Recorded as a cancel rather than a failure, so that TellJobFailure stays silent
            // about a dialog the user closed.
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
    if (port.Find(CString("COM")) >= 0)
    {
        if (doc->m_strModel == "JUV92")
            m_bJuv92 = TRUE;
        if (doc->m_strModel == "PELTOGUX")
            m_bFlashAck = TRUE;
        SetSerialPrn(new CCsGenericPrn);
        // The transmission buffer is prepared by the transfer itself, once, where the data is sent.
        const int result = IsPrinterLogoCurrent() ? SerialRamLogoShortcut(bTest) : SendDataToPrinter();
        ReleaseSerialPrn();
        return result;
    }
    if (port.Find(CString("LPT")) >= 0)
        return ParallelRoute(bTest);
    return UsbRoute(bTest);
}

// Sends only the command for a logo already in RAM. The line must be open and the printer must
// answer a status query at the right speed before the command goes out; once opening has been
// tried, every exit closes the link.
int CEmblazerView::SerialRamLogoShortcut(int bTest)
{
    CEmblazerDoc* doc = GetDocument();
    // No progress window is up here, so only a closing view sets the event and cuts the pause short.
    if (m_hCancelEvent)
        m_hCancelEvent->Wait(1500);
    else
        Sleep(1500);
    if (ViewClosing())
        return 0;
    // The ignored argument lets a caller write abandon(Fail(...)): Fail runs first and records the
    // reason, then the link is closed and 0 returned.
    auto abandon = [this](int) {
        CloseSerialLink();
        return 0;
    };
    if (!OpenSerialLink(&doc->m_cfgPrn) || !m_pSerialPrn)
        return abandon(0);
    if (m_bJuv92 && !PrepareJuv92Line())
        return abandon(Fail("[CEmblazerView::TestOrProgRamLogo()] The JUV92 line could not be prepared"));
    auto detect = [this, doc] { return m_pSerialPrn->PubAutodetectBaudRate(doc->m_bGSImodel, this, 0, 1, WM_SER_CONFIG); };
    // The printer still runs at the speed the previous job set: it is looked for before the status.
    if (!m_pSerialPrn->GetStatusPrinter(0))
    {
        // The JUV92 skips speed detection here and below; PrepareJuv92Line has set up its line
        // instead.
        if (!m_bJuv92 && !detect())
            return abandon(Fail("Autodetect BaudRate NOT passed"));
        if (!m_pSerialPrn->GetStatusPrinter(0))
            return abandon(Fail("[CEmblazerView::TestOrProgRamLogo()] The printer does not answer the status query"));
    }
    if (!m_bJuv92 && !detect())
        return abandon(Fail("Autodetect BaudRate NOT passed"));
    if (ViewClosing() || JobCancelled())
        return abandon(0);
    // Read just before the command, so that CommandFailed can tell whether the command itself
    // showed a box.
    const int messages = m_nJobMessages;
    const int result = bTest ? PrintRamLogo() : ProgRamLogoToFlash();
    CloseSerialLink();
    return result ? 1 : CommandFailed(messages);
}

int CEmblazerView::ParallelRoute(int bTest)
{
    const CString port = LinkPort();
    m_pParallelPrn = new CPvPComAm(port, 15, 30);
    // As on the serial road, the port gets the close event and not the cancel event. A closing
    // view wakes its waits, while a user's cancel is noticed by the job's own checks.
    m_pParallelPrn->SetCancelEvent(m_hCloseEvent);
    int result = 0;
    if (IsPrinterLogoCurrent())
    {
        if (!OpenLptLink() || ViewClosing())
        {
            const CString why = ParallelNotOpened(port);
            CloseLptLink();
            ReleaseParallelPrn();
            // A close or cancel returns 0 without a reason, because an unopened port is then a
            // consequence and not something to report.
            return ViewClosing() || JobCancelled() ? 0 : Fail("[CEmblazerView::TestOrProgRamLogo()] " + why);
        }
        result = bTest ? PrintRamLogoLpt() : ProgRamLogoToFlashLpt();
        m_pParallelPrn->CloseLptPort();
    }
    else
    {
        result = SendDataToPrinter();
    }
    ReleaseParallelPrn();
    return result;
}

// Shows the model's warnings before any data goes out, then transfers the logo over the serial or
// parallel road. It also releases the port object, so callers must not use it afterwards.
int CEmblazerView::SendDataToPrinter()
{
    CEmblazerDoc* doc = GetDocument();
    const CString appName = LoadStringResource(ids::IDS_APP_TITLE);
    if (models::IsPeltoWarningModel(doc->m_strModel))
        WarnOwned("Warning!\nIf your PELTO, PELTORG3 or PELTO-GX is set to 80mm paper size, You must set the paper size "
                 "to 112mm before testing or programming a new logo.",
                 appName, MB_OK | MB_ICONEXCLAMATION);
    if (LinkPort().Find(CString("COM")) >= 0)
    {
        const int result = SendDataToSerial();
        ReleaseSerialPrn();
        return result;
    }
    if (models::IsSelectLineWarningModel(doc->m_strModel))
        WarnOwned(LoadStringResource(ids::IDS_SELECT_LINE), appName, MB_OK | MB_ICONEXCLAMATION);
    const int result = SendDataToParallel();
    ReleaseParallelPrn();
    return result;
}

// Port objects

void CEmblazerView::SetSerialPrn(CCsGenericPrn* pPrn)
{
    if (pPrn)
        pPrn->SetCancelEvent(m_hCloseEvent);
    // OnSerialConfigChanged reads the port object on the user-interface thread under the same
    // mutex; without it the object could be deleted in the middle of that read. This method owns
    // the pointer it is given and deletes the previous one.
    std::lock_guard lock(m_portMutex);
    delete m_pSerialPrn;
    m_pSerialPrn = pPrn;
}

void CEmblazerView::ReleaseSerialPrn()
{
    SetSerialPrn(nullptr);
}

void CEmblazerView::ReleaseParallelPrn()
{
    delete m_pParallelPrn;
    // The null makes a second release harmless, which ParallelRoute relies on after
    // SendDataToPrinter has already released the port.
    m_pParallelPrn = nullptr;
}

// View messages (user-interface thread)

void CEmblazerView::ShowStatusMessage(const CString& text)
{
    m_strStatusMessage = text;
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->SetMessageText(text);
}

// A USB job names the printer when its name is known; otherwise the port is named, as in "Logo
// printed on COM1".
CString CEmblazerView::PrintedMessage() const
{
    const CString port = LinkPort();
    return "Logo printed on " + (port == "USB" && !m_strUsbPrinter.IsEmpty() ? m_strUsbPrinter : port);
}

LRESULT CEmblazerView::OnJobStatus(WPARAM, LPARAM)
{
    CString text;
    {
        // Copied under the lock and shown after it, so that the worker is never held up by the
        // status bar.
        std::lock_guard lock(m_jobStatusMutex);
        text = m_strJobStatus;
    }
    if (!text.IsEmpty())
        ShowStatusMessage(text);
    return 0;
}

void CEmblazerView::ShowPortPane(const CString& text)
{
    m_strPortPane = text;
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr)
        frame->ShowComPort(text);
}

// An lParam of 1 asks for the live settings of the serial port. Without a serial port, or when it
// has no text to give, the pane falls back to the document's port status.
LRESULT CEmblazerView::OnSerialConfigChanged(WPARAM, LPARAM lParam)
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

LRESULT CEmblazerView::OnProgressOpen(WPARAM, LPARAM lParam)
{
    // A window already open is kept with its old range. lParam is the number of steps, which the
    // sender must know before its first packet.
    if (m_pProgressDialog)
        return 0;
    m_pProgressDialog = new CDialogThreadStatus(this, LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
                                                "Please wait: sending operation in progress...", WM_PROGRESS_CANCEL);
    m_pProgressDialog->Create(CDialogThreadStatus::IDD, this);
    m_pProgressDialog->InitPcThread(0, int(lParam), 1, 0);
    return 0;
}

LRESULT CEmblazerView::OnProgressClose(WPARAM, LPARAM)
{
    if (CDialogThreadStatus* dialog = m_pProgressDialog)
    {
        // Cleared before the window is destroyed, so that a step or close handled meanwhile finds
        // no dialog.
        m_pProgressDialog = nullptr;
        dialog->DestroyWindow();
        delete dialog;
    }
    return 0;
}

LRESULT CEmblazerView::OnProgressStep(WPARAM, LPARAM)
{
    if (m_pProgressDialog)
        m_pProgressDialog->StepIt();
    return 0;
}

LRESULT CEmblazerView::OnProgressCancel(WPARAM, LPARAM)
{
    if (!m_bThreadRunning)
        return 0;
    // Set before the box opens, so the worker can stop at its next check while the user is still
    // reading. A click that arrives after the job's end was turned away above.
    if (m_hCancelEvent)
        m_hCancelEvent->SetEvent();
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

// Holds the handler for the time in lParam with its own local dialog, so it neither uses nor
// disturbs the one that OnWaitOpen keeps in m_pWaitDialog.
LRESULT CEmblazerView::OnWaitTimed(WPARAM wParam, LPARAM lParam)
{
    CDialogMessage dialog(this, "Please wait...", WaitText(wParam));
    dialog.Create(CDialogMessage::IDD, this);
    Ui().BeginWaitCursor();
    Ui().HoldFor(DWORD(lParam));
    dialog.DestroyWindow();
    Ui().EndWaitCursor();
    return 0;
}

LRESULT CEmblazerView::OnWaitOpen(WPARAM wParam, LPARAM)
{
    // Closing the earlier dialog first frees it and ends its wait cursor, which keeps the begin
    // and end calls paired.
    if (m_pWaitDialog)
        OnWaitClose(0, 0);
    m_pWaitDialog = new CDialogMessage(this, "Please wait...", WaitText(wParam));
    m_pWaitDialog->Create(CDialogMessage::IDD, this);
    Ui().BeginWaitCursor();
    return 0;
}

LRESULT CEmblazerView::OnWaitClose(WPARAM, LPARAM)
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

void CEmblazerView::OnKillThread()
{
    // No job was ever started, so there is nothing to join and only the windows go.
    if (!m_pThreadLogo)
    {
        OnProgressClose(0, 0);
        OnWaitClose(0, 0);
        return;
    }
    OnProgressClose(0, 0);
    if (m_pThreadLogo->IsRunning())
    {
        // Both are needed: the cancel event stops the job at its own checks, and the close event
        // wakes the waits inside the port objects.
        if (m_hCancelEvent)
            m_hCancelEvent->SetEvent();
        if (m_hCloseEvent)
            m_hCloseEvent->SetEvent();
        // Answers every box, modal window and synchronous message the worker waits for, and
        // refuses later ones, so that it runs to its end without the user-interface thread. The
        // close event wakes every wait of the job's port objects, so the worker ends within its
        // close pause. A worker still running after kJoinSlowMs is a wait that does not wake (the
        // tests close views on every road's waits within it): it is logged, and still joined,
        // since the worker uses this view until its last line.
        AbortPendingCalls();
        if (m_pThreadLogo->Join(kJoinSlowMs) != WAIT_OBJECT_0)
        {
            Log("CEmblazerView::OnKillThread() worker did not end on the cancel, waiting for it");
            m_pThreadLogo->Join(INFINITE);
        }
    }
    // Freed only after the join, because the worker reads both events until it ends.
    m_pThreadLogo.reset();
    m_hCancelEvent.reset();
    m_hCloseEvent.reset();
    m_bThreadRunning = FALSE;
    OnWaitClose(0, 0);
    Log("CEmblazerView::OnKillThread() thread killed !!!!");
}
