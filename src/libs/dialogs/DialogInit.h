// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the maker's initialisation notices share (CDialogInitDevice, CDialogInitGenericPrn): a short
// notice to switch the printer on and check the cable, shown before a port is opened. Ticking "Do not
// show this message again" and pressing OK clears the caller's flag.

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
