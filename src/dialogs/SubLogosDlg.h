// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Select Sub Logos" (resource 199): print a stored logo whole or by some of its four sub-logos.

#include "framework/Dialog.h"

class CSubLogosDlg : public CDialog {
public:
    static constexpr UINT IDD = 199;

    explicit CSubLogosDlg(CWnd* pParent);

    CString GetTitle() const override { return CString("Select Sub Logos"); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    // OK: m_nResult = -1 for the whole logo, else the sum of 1, 2, 4, 8 for the ticked sub-logos.
    void OnModalEnded(int result) override;

    int ResultOfChoice() const;

    int m_nChoice = 0; // 0 all, 1 part
    BOOL m_bSub[4] = {TRUE, TRUE, TRUE, TRUE};
    int m_nResult = -1;
};
