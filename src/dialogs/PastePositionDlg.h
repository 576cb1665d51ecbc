// SPDX-License-Identifier: Apache-2.0
#pragma once
// The paste position dialog (resource 202, no title): where a pasted picture larger than the logo
// is placed, as the dot of the picture that lands at the logo's origin.

#include "framework/Dialog.h"

class CPastePositionDlg : public CDialog {
public:
    static constexpr UINT IDD = 202;

    explicit CPastePositionDlg(CWnd* pParent);

    // Takes *pX and *pY as the limits (width and height) and sets both to 0; OK writes the accepted
    // position back through the same addresses.
    void SetLimits(UINT* pX, UINT* pY);

    CString GetTitle() const override { return CString(); }
    QDialog* CreateQtDialog(QWidget* parent) override;
    void OnModalEnded(int result) override;

    UINT GetLimitX() const { return m_nLimitX; }
    UINT GetLimitY() const { return m_nLimitY; }
    bool IsInsideLimits(UINT x, UINT y) const { return x < m_nLimitX && y < m_nLimitY; }

    UINT m_nX = 0;
    UINT m_nY = 0;

private:
    UINT* m_pX = nullptr;
    UINT* m_pY = nullptr;
    UINT m_nLimitX = 0;
    UINT m_nLimitY = 0;
};
