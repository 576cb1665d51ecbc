// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Choose Logo" (resource 146): a logo slot of the printer, numbered from 1.

#include "framework/Dialog.h"

class CChooseLogoDlg : public CDialog {
public:
    static constexpr UINT IDD = 146;

    CChooseLogoDlg(CWnd* pParent, int nCount);

    CString GetTitle() const override { return CString("Choose Logo"); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    // OK: m_nResult = m_nSelected + 1; Cancel, or no valid line: 0.
    void OnModalEnded(int result) override;

    int GetCount() const { return m_nCount; }

    int m_nSelected = 0; // 0-based line
    int m_nResult = 0;

private:
    int m_nCount;
};
