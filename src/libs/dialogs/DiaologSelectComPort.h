// SPDX-License-Identifier: Apache-2.0
#pragma once
// The maker's port-choice window: the serial ports (each with its device and, where the system knows
// them, the adapter's name and its stable /dev/serial/by-id path), the parallel ports when the printer
// has one, the USB printers, and the network printers (NETn, with their addresses), to which
// "Add network printer…" adds one.

#include "framework/Dialog.h"
#include "libs/ports/PortMap.h"
#include <vector>

class CDiaologSelectComPort : public CDialog {
public:
    static constexpr UINT IDD = 2010;

    CDiaologSelectComPort(CWnd* pParent, const CString& currentPort, BOOL bParallelAllowed);

    CString GetTitle() const override { return CString("Select Com Port"); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    void OnModalEnded(int result) override;

    // The chosen port name after OK; the current one otherwise.
    CString GetComPort() const { return m_strComPort; }

    BOOL m_bParallelAllowed;
    // Set to 1 by the program: the USB printers are offered too ("USB").
    BOOL m_bUsbAllowed = FALSE;

    // The lines offered (filled when the window is built or by RefreshPorts) and the one chosen.
    std::vector<ports::PortInfo> m_ports;
    int m_nSelected = -1;
    CString m_strComPort;

    void RefreshPorts();
    // "Add network printer…": asks for the name, address and port (through the user-interface
    // service) and writes them into the [Ports] section; a refused entry is said in a box and asked
    // again. TRUE when one was added: it becomes the selected line.
    BOOL AddNetworkPrinter();
    // The text of one line of the list; a port mapped to a device that is not there says so.
    static CString LineText(const ports::PortInfo& port);
    static bool IsDeviceMissing(const ports::PortInfo& port);
};
