// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sender of a logo: the Test and Program job on its worker thread, the routes of the serial,
// USB and parallel roads and of the firmware families, the store and print commands, and Print
// Logo. It reaches the logo through its host (CSendHost) and the ports through the printer link.
//
// Split by concern: LogoSender.cpp (the job, its availability and its window messages),
// LogoSender_Serial.cpp, LogoSender_Usb.cpp and LogoSender_Parallel.cpp (the routes and transfers
// of each port), LogoSender_Packets.cpp (the transfer data and its packets), LogoSender_Store.cpp
// (the store and print commands), LogoSender_Family.cpp and LogoSender_FamilyLpt.cpp (the firmware
// families' memory writes), LogoSender_PrintLogo.cpp (printing a stored logo).
//
// What the worker shares with the user-interface thread, and how:
// - The job's state in CSendJob (see there) and the atomics below (m_nJobBytesSent,
//   m_bJobDataSent, m_bPrinterRefused).
// - The logo is captured on the user-interface thread (gui::Call into the host's CaptureLogo), with
//   its edit count.
// - m_strJobStatus under m_jobStatusMutex, handed to WM_JOB_STATUS.
// - The port objects and the printer facts of the link and the job's flags here (m_bProgramMode,
//   m_nLogoNumber, m_bPrinterLogoCurrent, the edit counts, m_bSkipRamFlashCmd): written on the
//   user-interface thread only while no job runs (every command that writes them is disabled while
//   m_bThreadRunning is set, and the worker is started after they were written and joined before
//   they are written again); the worker reads and writes them only while it runs.
// - The document and the view: never touched by the worker. What it needs of the document (model,
//   printer configuration, port, title) is copied as the job begins (CSendJob::Printer), the logo
//   is captured on the user-interface thread, and the window is reached through its call token.
// - The document's port name: the worker never writes it (SetPortStatusFromWorker posts the write).
// - Boxes, dialogs and window messages go through the user-interface service and the window, which
//   carry them to the user-interface thread.

#include "framework/CString.h"
#include <QByteArray>
#include <QList>
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "transmission/JobMessages.h"
#include "transmission/SendJob.h"
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CBufferUC;
class CCmdUI;
class CDialogMessage;
class CDialogThreadStatus;
class CPrinterLink;
struct TransferPackets;

class CLogoSender : protected CSendJobMember {
public:
    CLogoSender(CSendJob& job, CPrinterLink& link);
    // Ends a job that still runs.
    ~CLogoSender();
    CLogoSender(const CLogoSender&) = delete;
    CLogoSender& operator=(const CLogoSender&) = delete;

    // The handlers of the job's window messages (WM_SER_CONFIG, WM_PROGRESS_*, WM_WAIT_*,
    // WM_JOB_STATUS): the job's window registers each.
    std::vector<std::pair<UINT, CWnd::MessageHandler>> MessageHandlers();

    // The send job (LogoSender.cpp). Ends a job that still runs: the window is going away. The
    // worker is joined within a bound (5 s); one that has not ended by then is left running, and
    // WorkerAlive says so until it ends.
    void OnKillThread();
    bool WorkerAlive() const;
    // The bound of OnKillThread's join, for the whole program.
    static void SetJoinBound(DWORD ms);
    // Run by every worker once its job is done, before it ends: a test holds a worker past the
    // join bound with it. Empty (the default) for none.
    static void SetWorkerEndHold(std::function<void()> hold);
    void OnProgramLogo();
    void OnTestLogo();
    void OnUpdateProgramLogo(CCmdUI* pCmdUI);
    void OnUpdateTestLogo(CCmdUI* pCmdUI);
    void OnUpdatePrintLogo(CCmdUI* pCmdUI);
    // Why Test, Program or Print Logo (by command identifier) is unavailable on this logo now,
    // naming the rule; empty when the command is available. The update handlers enable by it.
    CString SendCommandUnavailable(UINT id) const;
    BOOL StartThreadLogo();
    BOOL CreateThreadLogo();
    static UINT ThreadLogo(void* pParam);
    // bTest 1 for Test, 0 for Program; 1 when the job's work was done.
    int TestOrProgRamLogo(int bTest);
    int SendDataToPrinter();
    LRESULT OnProgressOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitTimed(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobStatus(WPARAM wParam, LPARAM lParam);
    // The last success a Test or Print Logo told the status bar ("Logo printed on COM9"); empty
    // until one succeeded.
    CString GetStatusMessage() const { return m_strStatusMessage; }
    // How the last job ended when it failed: the log line of its failure (empty when none was
    // named), and whether the user or a closing window cancelled it.
    CString GetJobFailure() const { return m_job.m_strJobFailure; }
    bool WasJobCancelled() const { return JobCancelled(); }
    bool IsJobRunning() const { return m_job.m_bThreadRunning; }
    CSendJob& Job() const { return m_job; }
    // The job's cancel, as the progress window's Cancel gives it (any thread).
    void CancelJob();

    // Store and print commands on an open port (LogoSender_Store.cpp). 1 success, 0 failure.
    // The configured command by key with its last byte replaced by m_nLogoNumber.
    int BuildLogoCommand(const CString& key, BYTE (&buffer)[12], DWORD& length);
    int ProgRamLogoToFlash();
    int ProgRamLogoToFlashUsb();
    int ProgRamLogoToFlashLpt();
    int ProgRamLogoToFlashAck();
    int PrintRamLogo();
    int PrintRamLogoLpt();
    int PrintRamLogoUsb();
    int PrintFlashLogo();
    int PrintFlashLogoLpt();

    // The serial route and transfer (LogoSender_Serial.cpp).
    int SendDataToSerial();
    int SendDataToGeneric();
    // Sends n bytes from p; p + n on success, null on failure.
    BYTE* CommandToSendLogo(BYTE* p, DWORD n);
    static void MySleep(DWORD ms);

    // The USB route and transfer (LogoSender_Usb.cpp).
    int SendDataToGenericUsb();
    // Writes n bytes from p; p + n when all were written, null otherwise.
    BYTE* CommandToSendLogoUsb(BYTE* p, DWORD n);

    // The parallel route and transfer (LogoSender_Parallel.cpp).
    int SendDataToParallel();
    int SendDataToLptPort();
    // Sends n bytes from p; p + n on success, null on failure.
    BYTE* CommandToSendLogoLpt(BYTE* p, DWORD n);

    // Printing a logo the printer keeps in flash (LogoSender_PrintLogo.cpp), on the
    // user-interface thread. 1 success, 0 at the first failed step.
    void OnPrintLogo();
    int DoPrintLogo();
    int PrintStoredLogo();
    int PrintStoredLogoLpt();
    int PrintStoredLogoUsb();
    int PrintSubLogos();

    // The printer's logo memory, for the printers of the keyed form (LogoSender_Memory.cpp), on the
    // user-interface thread as Print Logo: what it keeps (and its free memory where it can say),
    // and deleting one slot's logo or all of them, each checked by the key list afterwards.
    enum class MemoryAction { List, Erase, EraseAll };
    // 1 when done; report: the slots kept and the free memory ("Logos kept: 1, 2 (key codes 01 02)").
    int DoPrinterMemory(MemoryAction action, int slot, CString& report);
    // "Printer Memory..." of the Send to Printer menu: the report, then the offer to delete a logo.
    void OnPrinterMemory();
    void OnUpdatePrinterMemory(CCmdUI* pCmdUI);
    // Why Printer Memory... (and slots and erase) is unavailable now, naming the rule; empty when
    // it is available.
    CString PrinterMemoryUnavailable() const;
    // 0xFF for the whole logo, else the sum of 1, 2, 4 and 8 for sub-logos 01 to 04.
    BYTE m_nSubLogoBits = 0xFF;

    std::unique_ptr<CWinThread> m_pThreadLogo;
    // The logo's bytes that the job's transfer has written to the port so far.
    std::atomic<qint64> m_nJobBytesSent{0};
    // The job's transfer reached its end: what failed after it was the printer's store or print.
    std::atomic<BOOL> m_bJobDataSent{FALSE};
    // The printer answered the job's store with a refusal (not a line that went silent).
    std::atomic<BOOL> m_bPrinterRefused{FALSE};
    BOOL m_bProgramMode = FALSE;
    BYTE m_nLogoNumber = 1;
    BOOL m_bPrinterLogoCurrent = FALSE;
    // The document's edit count (CEmblazerDoc::GetLogoEdits) of the logo the printer's RAM holds,
    // and of the logo the running job captured.
    unsigned m_nPrinterLogoEdits = 0;
    unsigned m_nJobLogoEdits = 0;
    BOOL m_bSkipRamFlashCmd = FALSE;
    CDialogThreadStatus* m_pProgressDialog = nullptr;
    CDialogMessage* m_pWaitDialog = nullptr;

private:
    // The keyed and legacy forms of the stored-graphics commands (LogoSender_Generic.cpp), on a
    // port the route has opened: its writes, and its questions with their answers (none on the
    // one-way parallel port).
    struct GenericLine {
        std::function<BYTE*(BYTE*, DWORD)> send;
        std::function<bool(const QByteArray&)> write;
        std::function<bool(const QByteArray&, QByteArray&)> ask;
    };
    bool IsGenericForm() const;
    // A whole frame in packets with progress, the progress closed after it: false when it did not
    // all go out or the job was cancelled.
    bool SendGenericFrame(const GenericLine& line, CBufferUC& frame);
    GenericLine SerialGenericLine();
    GenericLine UsbGenericLine();
    GenericLine LptGenericLine();
    // Test (a one-time print) or Program on the line: 1 when the printer printed or kept the logo.
    int GenericJob(const GenericLine& line);
    // Print Logo of a generic form: the slot's print command, the feed and the cut.
    int GenericPrint(const GenericLine& line);
    int GenericStoreKeyed(const GenericLine& line, const CBufferUC& data);
    int GenericStoreLegacy(const GenericLine& line, const CBufferUC& data);
    // The key codes the printer reports (GS ( L function 64 blocks); false when it does not answer.
    bool ListGenericKeys(const GenericLine& line, QList<QByteArray>& keys);
    // Opens the document's port as Print Logo does and runs work on its line; 0 with the reason
    // logged (PrintFailed) when the port or the printer cannot be used.
    int WithGenericLine(const std::function<int(const GenericLine&)>& work);
    int MemoryWork(const GenericLine& line, MemoryAction action, int slot, CString& report);
    int SerialRamLogoShortcut(int bTest);
    int ParallelRoute(int bTest);
    int UsbRoute(int bTest);
    // A network printer: the USB route's transfer and commands on the network link, kept for the
    // next job and opened again once when found dead.
    int NetRoute(int bTest);
    // The USB route's steps after its link was checked.
    int UsbTransfer(int bTest, const char* road);
    // The configured transfer command followed by the logo prepared for the model (LogoSender_Packets.cpp).
    // The command is CmdTxLogo, numbered with the logo number when numberedCommand says so.
    // Its failures are logged as the method's (Fail).
    int BuildTransferData(BOOL numberedCommand, BOOL bitmapForm, CBufferUC& data, const CString& method);
    // The logo prepared for the model alone, plain raster or bitmap form.
    int BuildLogoData(BOOL bitmapForm, CBufferUC& data);
    // Sends data in packets with progress, a cancel test at every packet boundary, log lines and
    // the send error box; 1 when every byte went out and no cancel came. The caller closes the
    // progress window after a complete transfer.
    int SendInPackets(CBufferUC& data, const TransferPackets& how);
    // The generic transfer from its command on (serial and USB): the command by the model's
    // numbered rule, the data in packets through send, the flags that say what the printer now
    // holds, the success box of the bitmap-file models. 1 or 0.
    int SendGenericData(BOOL numberedCommand, BOOL ramFlashModel, std::function<BYTE*(BYTE*, DWORD)> send);
    int PrintLogoSerial();
    int PrintLogoParallel();
    int PrintLogoUsb();
    int PrintLogoNet();
    int PrintStoredLogoOnLink(const char* road);
    // Shows the printer initialisation notice when it is due: 0 when the user cancelled it.
    int ShowPrintInitNotice();
    // Runs the port work held, with the initialisation notice already shown on this thread.
    int HeldPortWork(const std::function<int()>& work);
    // Logs why Print Logo failed without a message of its own, for the box at its end; 0.
    int PrintFailed(const CString& reason);
    CString m_strPrintFailure;
    int SendToFamily(int family);
    // The firmware-family transfers (LogoSender_Family.cpp, LogoSender_FamilyLpt.cpp): memory
    // writes of 128-byte blocks at the addresses the printer asks for, or the byte-by-byte load.
    // Each shows its own messages; 1 when the logo was transferred.
    int SendGlantoLogo();
    int SendRv996Logo();
    int SendRv29Logo();
    int SendGlantoLogoLpt();
    // data: byte k for address starts[0] + k; the lists end at a start of 0.
    int SendDataToGlanto(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int SendDataToGlantoPack(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int SendDataToGlantoLpt(CBufferUC& data, const DWORD* starts, const DWORD* ends);
    int LoadLogoByteByByte(CBufferUC& data, DWORD length, int reserved);
    // The feed, the purge and the prepared logo before a serial family transfer.
    int FamilyStart(BOOL purge, CBufferUC& data);
    // Asks for the information block at infoStart (three attempts) and takes the logo area from
    // it into entry 0 of the lists; shows why the area cannot take the logo.
    int ReadLogoArea(DWORD infoStart, DWORD infoEnd, DWORD dataSize, DWORD* starts, DWORD* ends);
    int SendBlocksSerial(CBufferUC& data, const DWORD* starts, const DWORD* ends, bool pack);
    // The progress window sized for the blocks of the lists and the opening log lines of a block transfer.
    void BeginBlockSend(const DWORD* starts, const DWORD* ends);
    // The boxes of a block transfer's end; its result.
    int ReportBlockOutcome(int outcome, const CString& method);
    void ShowCommunicationError();
    void ShowChecksumError();
    int SetJobLineSpeed();
    // The RAM-logo shortcut is armed: the printer's RAM holds the logo as it is now.
    BOOL IsPrinterLogoCurrent() const;
    // The stop line of a job cancelled before the packet with that index (-1: after the transfer).
    void LogStopped(DWORD packet);
    void ShowSendError();
    // The store or print command after a transfer failed: the send error, unless the command has
    // already told the user or left its reason.
    int CommandFailed(int messagesBefore);
    void TellJobFailure();
    void ShowProgrammed();
    // The end of every plain store: the printer's reset wait, the success box, the RAM logo no longer
    // current. A given check runs after the wait and before the box: 0 from it fails the store.
    int FinishStore(DWORD resetWaitMs, const std::function<int()>& printerBack = {});
    // After the reset that follows a store that the transfer made, on the serial line: the line has
    // not hung up since the transfer and the printer answers its status (looked for at the other
    // speeds once). 0, with the reason, when the printer cannot have confirmed the logo. A
    // commanded store only checks that the line has not hung up.
    int SerialPrinterBack();
    // The failure lines of a printer lost after its transfer.
    static CString SerialLineLost();
    CString UsbPrinterLost() const;
    // The same on the USB road: the printer is still there and answers its model code (asked up to
    // three times, for a printer still busy with its flash).
    int UsbPrinterBack();
    // Shows a success in the status bar (user-interface thread).
    void ShowStatusMessage(const CString& text);
    // "Logo printed on <port>", a USB printer named as the user chose it.
    CString PrintedMessage() const;

    CPrinterLink& m_link;
    // The success a worker hands to WM_JOB_STATUS, and the last one shown.
    std::mutex m_jobStatusMutex;
    CString m_strJobStatus;
    CString m_strStatusMessage;
};
