// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Tool pixel size" (resource 133): the pen width of the drawing tools, 2 to 20 dots.

#include "framework/Dialog.h"

class CToolSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 133;
    static constexpr UINT kMinWidth = 2;
    static constexpr UINT kMaxWidth = 20;

    CToolSizeDlg(CWnd* pParent, UINT nWidth);

    CString GetTitle() const override { return CString("Tool pixel size"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    UINT m_nWidth; // set on OK; Cancel leaves the given width
};
