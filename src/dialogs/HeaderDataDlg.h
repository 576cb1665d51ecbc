// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Korvex Halden" (resource 197): release and version written into the header of a KX log file.

#include "framework/Dialog.h"

class CHeaderDataDlg : public CDialog {
public:
    static constexpr UINT IDD = 197;
    static constexpr UINT kMaxNumber = 99;

    explicit CHeaderDataDlg(CWnd* pParent);

    CString GetTitle() const override { return CString("Korvex Halden"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    UINT m_nVersion = 0; // field 1015
    UINT m_nRelease = 0; // field 1014
};
