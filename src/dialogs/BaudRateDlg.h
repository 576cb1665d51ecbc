// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Select BaudRate..." (resource 206): the line speed a fiscal printer is set to.

#include "framework/Dialog.h"

class CBaudRateDlg : public CDialog {
public:
    static constexpr UINT IDD = 206;

    explicit CBaudRateDlg(CWnd* pParent);

    CString GetTitle() const override { return CString("Select BaudRate..."); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    // OK: m_dwBaud = 9600, 19200 or 38400 for index 0, 1, 2; Cancel: 0.
    void OnModalEnded(int result) override;

    static DWORD BaudOfIndex(int index);

    int m_nIndex = 0;
    DWORD m_dwBaud = 9600;
};
