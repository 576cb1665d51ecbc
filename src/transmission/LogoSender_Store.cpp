// SPDX-License-Identifier: Apache-2.0
#include "transmission/LogoSender.h"
#include "libs/ports/NetAddress.h"
#include "printer/PrinterLink.h"

#include "document/EmblazerDoc.h"
#include "framework/UserInterface.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"
#include "transmission/ModelSets.h"

void CLogoSender::ShowProgrammed()
{
    BoxOwned(LoadStringResource(ids::IDS_LOGO_PROGRAMMED), LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
             MB_OK | MB_ICONINFORMATION);
}

int CLogoSender::FinishStore(DWORD resetWaitMs, const std::function<int()>& printerBack)
{
    // The wait window counts the reset down while this worker waits it out: the program stays
    // live meanwhile (the window can be moved, other logos edited), and a closing view wakes it.
    SendMessage(WM_WAIT_OPEN, 1, LPARAM(resetWaitMs));
    Ui().WaitOut(resetWaitMs, m_job.m_hCloseEvent.get());
    SendMessage(WM_WAIT_CLOSE);
    if (ViewClosing())
        return Fail("[CEmblazerView::FinishStore()] The window closed during the printer's reset");
    if (printerBack && !printerBack())
        return 0;
    ShowProgrammed();
    m_bPrinterLogoCurrent = FALSE;
    return 1;
}

int CLogoSender::BuildLogoCommand(const CString& key, BYTE (&buffer)[12], DWORD& length)
{
    CJobPrinter* doc = Printer();
    DWORD extra = 0;
    length = 0;
    if (!doc || !doc->m_cfgPrn.GetCommandPrinters(key, buffer, length, extra) || length == 0)
        return Fail("[CEmblazerView::BuildLogoCommand()] " + key + " is not a usable command of the printer configuration");
    buffer[length - 1] = m_nLogoNumber;
    return 1;
}

CString CLogoSender::SerialLineLost()
{
    return "[CEmblazerView::ProgRamLogoToFlash()] The line to the printer was lost after the transfer: the logo may "
           "not be stored";
}

int CLogoSender::SerialPrinterBack()
{
    const CString lost = SerialLineLost();
    if (!m_link.m_pSerialPrn || !m_link.m_pSerialPrn->IsPrinterOn(0))
        return Fail(lost);
    if (m_link.m_pSerialPrn->GetStatusPrinter(0))
        return 1;
    // A printer still busy with its flash, or back at another speed after its reset, is looked for
    // as at the start of a job; a line that hung up meanwhile is not.
    if (m_link.m_pSerialPrn->IsPrinterOn(0) && !m_link.m_bJuv92 && m_link.AutodetectJobSpeed() && m_link.m_pSerialPrn->GetStatusPrinter(0))
        return 1;
    if (!m_link.m_pSerialPrn->IsPrinterOn(0))
        return Fail(lost);
    return Fail("[CEmblazerView::ProgRamLogoToFlash()] The printer did not answer after its reset: the logo may "
                "not be stored");
}

int CLogoSender::ProgRamLogoToFlash()
{
    if (!m_link.m_pSerialPrn)
        return 0;
    const DWORD resetWait = models::SerialResetWait(Printer()->m_strModel);
    if (m_bSkipRamFlashCmd)
    {
        // The transfer itself stored the logo, and no command is answered for it: only the
        // printer, back from its reset, says that its line held to the last byte.
        return FinishStore(resetWait, [this] { return SerialPrinterBack(); });
    }
    BYTE command[12] = {};
    DWORD length = 0;
    if (!BuildLogoCommand("CmdRAMFlash", command, length) || !m_link.m_pSerialPrn->SendCommandToComm(command, length))
        return 0;
    // A line cut while the store went out can still let its write pass (the device drops what it
    // held): a hang-up seen after the reset wait is no stored logo.
    return FinishStore(resetWait, [this] {
        return m_link.m_pSerialPrn && m_link.m_pSerialPrn->IsPrinterOn(0) ? 1 : Fail(SerialLineLost());
    });
}

CString CLogoSender::UsbPrinterLost() const
{
    // A network printer that drops its connection once it has the store command gives no sign
    // that it stored the logo: that is no success either.
    if (ports::IsNetworkPort(LinkPort()))
        return "[CEmblazerView::ProgRamLogoToFlashUsb()] The connection to the network printer " + LinkPort()
            + " was lost after the transfer: the logo may not be stored";
    return "[CEmblazerView::ProgRamLogoToFlashUsb()] The USB printer was lost after the transfer: the logo may not be "
           "stored";
}

int CLogoSender::UsbPrinterBack()
{
    CJobPrinter* doc = Printer();
    const CString lost = UsbPrinterLost();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (!m_link.m_pUsbPrn || !doc || !m_link.IsWindowsPrinterReady(m_link.m_strUsbPrinter))
            return Fail(lost);
        if (m_link.ReadUsbPrinterCode() == doc->m_bGSImodel)
            return 1;
    }
    if (!m_link.IsWindowsPrinterReady(m_link.m_strUsbPrinter))
        return Fail(lost);
    return Fail("[CEmblazerView::ProgRamLogoToFlashUsb()] The printer did not answer after its reset: the logo may "
                "not be stored");
}

int CLogoSender::ProgRamLogoToFlashUsb()
{
    if (!m_link.m_pUsbPrn)
        return 0;
    const DWORD resetWait = models::SerialResetWait(Printer()->m_strModel);
    if (m_bSkipRamFlashCmd)
        return FinishStore(resetWait, [this] { return UsbPrinterBack(); });
    BYTE command[12] = {};
    DWORD length = 0;
    DWORD written = 0;
    if (!BuildLogoCommand("CmdRAMFlash", command, length) || !m_link.m_pUsbPrn->UsbWrite(command, length, written))
        return 0;
    return FinishStore(resetWait, [this] { return m_link.IsWindowsPrinterReady(m_link.m_strUsbPrinter) ? 1 : Fail(UsbPrinterLost()); });
}

int CLogoSender::ProgRamLogoToFlashLpt()
{
    if (!m_link.m_pParallelPrn)
        return 0;
    if (!m_bSkipRamFlashCmd)
    {
        BYTE command[12] = {};
        DWORD length = 0;
        if (!BuildLogoCommand("CmdRAMFlash", command, length) || !m_link.m_pParallelPrn->SendCommandToComm(command, length))
            return 0;
    }
    return FinishStore(models::LptResetWait(Printer()->m_strModel));
}

int CLogoSender::ProgRamLogoToFlashAck()
{
    if (!m_link.m_pSerialPrn)
        return 0;
    const CString error = LoadStringResource(ids::IDS_ERROR);
    _CalcTimeout timeouts;
    if (!m_link.m_pSerialPrn->GetCurrentTimeoutSystem(timeouts))
    {
        BoxOwned(LoadStringResource(ids::IDS_TIMEOUT_LOAD), error, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    timeouts.dwReplyTimeout = 10000;
    timeouts.dwWritePerByte = 1;
    if (!m_link.m_pSerialPrn->SetNewTimeoutSystem(timeouts))
    {
        BoxOwned(LoadStringResource(ids::IDS_TIMEOUT_SET), error, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (m_bSkipRamFlashCmd)
    {
        m_bPrinterLogoCurrent = FALSE;
        return 1;
    }
    BYTE command[12] = {};
    DWORD length = 0;
    if (!BuildLogoCommand("CmdRAMFlash", command, length))
        return 0;
    // The acknowledged store is three bytes with the logo number last; a command of another length
    // would go out cut or with a byte that is not the logo number, and its answer would mean nothing.
    if (length != 3)
        return Fail(CString::Formatted("[CEmblazerView::ProgRamLogoToFlashAck()] CmdRAMFlash has %d bytes: the "
                                       "acknowledged store takes exactly 3",
                                       int(length)));
    BYTE reply = 0;
    DWORD replyLength = 1;
    DWORD value = 0;
    const BOOL answered = m_link.m_pSerialPrn->SendCommandToComm(command, 3, &reply, replyLength, value) && replyLength == 1;
    if (answered && reply == 0xAA)
    {
        ShowProgrammed();
        m_bPrinterLogoCurrent = FALSE;
        return 1;
    }
    // No answer at all is a line that went silent, not the printer's refusal.
    m_bPrinterRefused = answered;
    BoxOwned("Logo not successfully programmed to printer", LoadStringResource(ids::IDS_SEND_LOGO_CAPTION),
             MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int CLogoSender::PrintRamLogo()
{
    if (!m_link.m_pSerialPrn || !m_link.m_pSerialPrn->NewSendCommandToCom("CmdPrtRAM") || !m_link.m_pSerialPrn->NLfOutput(6))
        return 0;
    return m_link.m_pSerialPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

int CLogoSender::PrintRamLogoLpt()
{
    if (!m_link.m_pParallelPrn || !m_link.m_pParallelPrn->NewSendCommandToCom("CmdPrtRAM") || !m_link.m_pParallelPrn->NLfOutput(6))
        return 0;
    return m_link.m_pParallelPrn->NewSendCommandToCom("Ctotcut") ? 1 : 0;
}

int CLogoSender::PrintRamLogoUsb()
{
    CJobPrinter* doc = Printer();
    if (!m_link.m_pUsbPrn || !doc)
        return 0;
    // Every write is checked: a command the printer did not get is no printed logo.
    auto write = [this](const BYTE* bytes, DWORD length) {
        DWORD written = 0;
        return m_link.m_pUsbPrn->UsbWrite(bytes, length, written) == length && written == length;
    };
    BYTE print[12] = {};
    DWORD length = 0;
    DWORD extra = 0;
    if (!doc->m_cfgPrn.GetCommandPrinters("CmdPrtRAM", print, length, extra) || !write(print, length))
        return 0;
    if (!m_link.m_pUsbPrn->NLfOutput(6))
        return 0;
    BYTE cut[12] = {};
    if (!doc->m_cfgPrn.GetCommandPrinters("Ctotcut", cut, length, extra) || !write(cut, length))
        return 0;
    return 1;
}

int CLogoSender::PrintFlashLogo()
{
    if (!m_link.m_pSerialPrn)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    if (!BuildLogoCommand("CmdFlashRAM", command, length) || !m_link.m_pSerialPrn->SendCommandToComm(command, length))
        return 0;
    m_bPrinterLogoCurrent = FALSE;
    Sleep(200);
    return PrintRamLogo();
}

int CLogoSender::PrintFlashLogoLpt()
{
    if (!m_link.m_pParallelPrn)
        return 0;
    BYTE command[12] = {};
    DWORD length = 0;
    if (!BuildLogoCommand("CmdFlashRAM", command, length) || !m_link.m_pParallelPrn->SendCommandToComm(command, length))
        return 0;
    m_bPrinterLogoCurrent = FALSE;
    Sleep(200);
    return PrintRamLogoLpt();
}
