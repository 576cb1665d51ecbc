#pragma once
// The maker's initialisation notices shown before a port is opened: switch the printer on and check
// the cable. Ticking "Do not show this message again" and pressing OK clears the caller's flag.

#include "framework/Dialog.h"

class CDialogInitBase : public CDialog {
public:
    CDialogInitBase(UINT nIDTemplate, CWnd* pParent, BOOL* pShowAgain);

    CString GetText() const override = 0;
    QDialog* CreateQtDialog(QWidget* parent) override;
    void OnModalEnded(int result) override;

    BOOL m_bDoNotShowAgain = FALSE;

private:
    BOOL* m_pShowAgain;
};

// For a JUV92 device.
class CDialogInitDevice : public CDialogInitBase {
public:
    static constexpr UINT IDD = 2011;
    CDialogInitDevice(CWnd* pParent, BOOL* pShowAgain) : CDialogInitBase(IDD, pParent, pShowAgain) {}
    CString GetTitle() const override { return CString("Device initialisation"); }
    CString GetText() const override;
};

// For every other printer.
class CDialogInitGenericPrn : public CDialogInitBase {
public:
    static constexpr UINT IDD = 2012;
    CDialogInitGenericPrn(CWnd* pParent, BOOL* pShowAgain) : CDialogInitBase(IDD, pParent, pShowAgain) {}
    CString GetTitle() const override { return CString("Printer initialisation"); }
    CString GetText() const override;
};
