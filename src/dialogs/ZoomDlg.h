#pragma once
// "Custom Zoom" (resource 169): the magnification in percent, 0 to 1000.

#include "framework/Dialog.h"

class CZoomDlg : public CDialog {
public:
    static constexpr UINT IDD = 169;
    static constexpr int kMinZoom = 0;
    static constexpr int kMaxZoom = 1000;

    // Starts at 100 x nFactor.
    CZoomDlg(CWnd* pParent, int nFactor);

    CString GetTitle() const override { return CString("Custom Zoom"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    int m_nZoom;
};
