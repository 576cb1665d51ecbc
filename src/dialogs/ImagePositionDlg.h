// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Image Position..." (resource 201): where the old picture goes when a logo is refitted to a new
// size. It has only OK; Esc closes it with the starting choice, so the caller always receives a
// valid index (0 Center .. 4 Resize).

#include "framework/Dialog.h"

class CImagePositionDlg : public CDialog {
public:
    static constexpr UINT IDD = 201;
    static constexpr int kStartIndex = 0;

    CImagePositionDlg(CWnd* pParent, int* pResult);

    CString GetTitle() const override { return CString("Image Position..."); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    // OK writes m_nIndex to the result; any other end writes the starting index.
    void OnModalEnded(int result) override;

    int m_nIndex = kStartIndex;

private:
    int* m_pResult;
};
