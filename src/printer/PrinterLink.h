// SPDX-License-Identifier: Apache-2.0
#pragma once
// The link between a logo and its printer: the connect command (port choice, identification of the
// printer from the autodetection list, the printer file), the port objects of the three roads and
// the opening and closing of their links. The sender's routes use the port objects the link holds.
//
// Split by concern: PrinterLink_Connect.cpp (the connect command and port choice),
// PrinterLink_Autodetect.cpp (printer identification), PrinterLink.cpp (the links of the serial,
// parallel and USB ports, the initialisation notice, why a port could not be opened).
//
// Threads: a job's worker uses the port objects while the connect and port commands are disabled
// (the job's m_bThreadRunning); the serial object's life is guarded by m_portMutex against the port
// pane, which reads its configuration text on the user-interface thread.

#include "framework/CString.h"
#include "libs/ports/CalcTimeout.h"
#include "libs/ports/PortAccess.h"
#include "libs/ports/TcpLine.h"
#include "transmission/JobMessages.h"
#include "transmission/SendJob.h"
#include <functional>
#include <mutex>
#include <vector>

class CCmdUI;
class CCsGenericPrn;
class CLoadCfgPrnFile;
class CPvComAm;
class CPvPComAm;
class CPvNetComAm;

class CPrinterLink : protected CSendJobMember {
public:
    explicit CPrinterLink(CSendJob& job) : CSendJobMember(job) {}
    ~CPrinterLink();
    CPrinterLink(const CPrinterLink&) = delete;
    CPrinterLink& operator=(const CPrinterLink&) = delete;

    // The connect command (PrinterLink_Connect.cpp).
    void OnConnectPrinter();
    // Connect without detection to a printer named by the caller (model and its printer file as
    // the installed-printer list gives them): the printer file applied, the logo refitted when its
    // size differs. 1 when the printer file was taken.
    int ConnectNamedPrinter(CString model, CString file);
    void OnUpdateConnectPrinter(CCmdUI* pCmdUI);
    int SelectComPort();
    void OnChangeComPort();
    void OnUpdateChangeComPort(CCmdUI* pCmdUI);
    BOOL IsFiscalModel() const;
    // The JUV92 question on Connect, asked once per port and run; IDYES or IDNO.
    int AskJuv92();
    // Called when the user chose a port: the printer there may hold another logo in its RAM.
    void SetPortChosenHandler(std::function<void()> handler) { m_onPortChosen = std::move(handler); }

    // Identifying the connected printer (PrinterLink_Autodetect.cpp). 1 when a printer was
    // identified and the user confirmed it.
    int AutodetectSerialPrinter();
    int AutodetectUsbPrinter();
    // The serial printer's sub-model byte, or 1 when it gives none.
    BYTE QuerySubModel();
    int SetReplyTimeout(DWORD ms);
    int RestoreReplyTimeout();

    // The links (PrinterLink.cpp).
    // The serial object of a job, Print Logo or a detection; deletes the previous one.
    void SetSerialPrn(CCsGenericPrn* pPrn);
    void ReleaseSerialPrn();
    void ReleaseParallelPrn();
    int OpenSerialLink(CLoadCfgPrnFile* cfg);
    int CloseSerialLink();
    int RestoreBaud9600();
    // The JUV92's longer time-outs and its modem lines (ctsFlag 0 CTS, 1 CTS and DSR); 1 when ready.
    int PrepareJuv92Line(DWORD ctsFlag = 0);
    // The serial printer's line speed looked for across the speeds of the autodetection list,
    // right after a status query (answered or not).
    int AutodetectJobSpeed();
    // The parallel link of a job (m_pParallelPrn created by the caller).
    int OpenLptLink();
    int CloseLptLink();
    // Binds a new m_pUsbPrn to the installed printer the user chooses.
    int OpenUsbLink();
    int CloseUsbLink();
    // The network road (PrinterLink_Net.cpp): a NETn or tcp:// port's object is the USB one's
    // (m_pUsbPrn, a CPvNetComAm), named by the port in m_strUsbPrinter.
    bool HoldsNetLink(const CString& port) const;
    // m_pUsbPrn is an installed USB printer's object (not a network link).
    bool HoldsUsbLink() const;
    // Connects to the network printer of the logo's port; a failure is said in its box. 1 when connected.
    int OpenNetLink();
    // Before a job or a print: the link kept from the last one, reopened once when it has died,
    // and the printer's model code compared with the logo's. A failure closes the link.
    int CheckNetPrinter();
    int AutodetectNetPrinter();
    // The connect time-out of the network road: the registry value "NetConnectTimeout" (ms), 3000
    // when it is missing or outside 100-60000.
    static int NetConnectTimeoutMs();
    // The network link's last failure in the user's words; empty when there is none.
    CString NetFailureText() const;
    // The kind of the last network failure told (connect, identification), kept after the link closed.
    TcpLine::Failure LastNetFailure() const { return m_lastNetFailure; }
    // TRUE when the installed USB printer of that name is there and can be opened now.
    BOOL IsWindowsPrinterReady(const CString& name);
    // The USB printer is the logo's: present, not offline, and answering the logo's model code.
    // Shows the box and closes the link when it is not.
    int CheckUsbPrinter();
    // The USB printer's model code; 0x5F with a second code 0xA3 counts as 0xA3.
    BYTE ReadUsbPrinterCode();
    // The initialisation notice when it is due (device: the JUV92's own); its "Do not show again"
    // holds for the rest of the run. IDOK when none was due, else the notice's answer.
    int RunInitNotice(bool device);
    // "The serial port X could not be opened: " and why, from the serial object's last open.
    CString SerialNotOpened(const CString& port) const;
    CString ParallelNotOpened(const CString& port) const;
    CString UsbNotOpened(const ports::OpenFailure& failure) const;
    // The box that says why the port could not be opened, when the user must act on it (no
    // permission, held by another program, no port at all); 1 when it was shown.
    int TellPortRefused(const CString& sentence, const ports::OpenFailure& failure);
    void SetPortStatusFromWorker(const CString& text);

    // The port pane (user-interface thread): WM_SER_CONFIG shows the serial line's settings while
    // the port is open (lParam 1), else the document's port name.
    LRESULT OnSerialConfigChanged(WPARAM wParam, LPARAM lParam);
    void ShowPortPane(const CString& text);
    // The last text given to the port pane.
    CString GetPortPaneText() const { return m_strPortPane; }

    CCsGenericPrn* m_pSerialPrn = nullptr;
    CPvPComAm* m_pParallelPrn = nullptr;
    // The USB object stays bound to the chosen printer across jobs.
    CPvComAm* m_pUsbPrn = nullptr;
    CString m_strUsbPrinter;
    BOOL m_bPortChosen = FALSE;
    _CalcTimeout m_tmoSaved;
    _CalcTimeout m_tmoWork;
    // This logo's leave to show the initialisation notice; the run's (CEmblazerApp) must give it too.
    BOOL m_bShowInitDialog = TRUE;
    // What is known of the connected printer: a JUV92, a store it acknowledges, a detection that
    // asks for the feed and cut before the next transfer.
    BOOL m_bJuv92 = FALSE;
    BOOL m_bFlashAck = FALSE;
    BOOL m_bCutBeforeSend = FALSE;

private:
    // The steps of the connect command; each 0 when the command ends there, 1 when the printer is
    // chosen, and the serial and USB steps 2 when the user chose a port of another kind.
    int ConnectSerial(CString& model, CString& file);
    int ConnectParallel(CString& model, CString& file);
    int ConnectUsb(CString& model, CString& file);
    int ConnectNet(CString& model, CString& file);
    // Says why the network link failed, in a box (not for a cancel or a closing view); 0.
    int TellNetFailure(CPvNetComAm& net);
    // After a detection attempt on road (0 serial, 2 USB): the detected printer (stored in the
    // document), or else the port and the printer the user chooses; 0 when the user cancels, 2
    // when the port chosen is of another kind (the connect then takes that port's road).
    int DetectedOrChosenPrinter(bool detected, int road, CString& model, CString& file);
    int AskPrinter(CString& model, CString& file);
    int LoadPrinterFile(CString& file);
    // 0, after telling the user, when the loaded printer file gives the flag key as no number.
    int RefuseUnusableFlag(const char* key);
    int ApplyPrinter(const CString& model, const CString& file);
    // The printer applied, then the logo refitted to its size when it differs.
    int FinishConnect(const CString& model, const CString& file);
    // The model codes of the autodetection list, in entry order.
    std::vector<BYTE> AutodetectCodes() const;
    // Stores the detected entry in the document and asks the user to confirm it: 1 on OK.
    int ConfirmDetected(int index, BYTE subModel);
    // Why the port could not be opened, for the sentence "The ... port X could not be opened: ".
    CString WhyNotOpened(const ports::OpenFailure& failure, const char* portKind, const char* group) const;

    std::function<void()> m_onPortChosen;
    // Guards the serial object's life against the port pane reading its configuration text.
    mutable std::mutex m_portMutex;
    CString m_strPortPane;
    TcpLine::Failure m_lastNetFailure = TcpLine::Failure::None;
};
