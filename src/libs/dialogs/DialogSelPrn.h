// SPDX-License-Identifier: Apache-2.0
#pragma once
// The maker's installed-printer window: the USB printers by name. OK binds the port object given in
// m_pPrinter to the chosen printer.

#include "framework/Dialog.h"
#include "libs/ports/UsbPrinters.h"
#include <vector>

class CPvComAm;

class CDialogSelPrn : public CDialog {
public:
    CDialogSelPrn(CWnd* pParent, UINT nIDTemplate = 78);

    CString GetTitle() const override { return CString("Select Printer"); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    void OnModalEnded(int result) override;

    CString Get_m_strPrnSelected() const { return m_strPrnSelected; }

    // Set by the caller before the window is shown; bound to the chosen printer on OK.
    CPvComAm* m_pPrinter = nullptr;

    std::vector<ports::UsbPrinter> m_printers;
    int m_nSelected = -1;
    CString m_strPrnSelected;
    // FALSE when OK was given but the printer could not be opened.
    BOOL m_bBound = FALSE;
};
