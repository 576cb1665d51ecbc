// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Custom Zoom" (resource 169): the magnification in percent, 100 to 1000 (below 100 % there is
// nothing to magnify, so such a value is refused with the range).

#include "framework/Dialog.h"

class CZoomDlg : public CDialog {
public:
    static constexpr UINT IDD = 169;
    static constexpr int kMinZoom = 100;
    static constexpr int kMaxZoom = 1000;

    // Starts at 100 x nFactor.
    CZoomDlg(CWnd* pParent, int nFactor);

    CString GetTitle() const override { return CString("Custom Zoom"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    int m_nZoom;
};
